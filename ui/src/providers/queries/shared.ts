import { queryOptions, useMutation, useQuery, useQueryClient, type QueryCache, type QueryFunctionContext, type QueryKey, type UseQueryOptions } from "@tanstack/react-query";
import { useCallback, useMemo, useSyncExternalStore } from "react";
import { FIRST_ACCOUNT, accountLabel, accountsOf, type ProviderAccount } from "../../core/accounts";
import { useAppStore, type AppState, type ProviderId } from "../../core/appStore";
import { PROVIDER_IDS, isProviderId } from "../../core/providers";
import { forgetBackoff } from "../backoff";
import { failureOf } from "../failure";
import type { Listing } from "../listing";
import { PROVIDER_APIS } from "../origins";
import type { InFlightRule } from "../polling";
import { POLL_MS, pollFitting } from "../queryClient";
import { tokenTag } from "../tokenTag";
import { useScopedAccount } from "./accountScope";

/**
 * Stale and poll times of one definition, in seconds; absent ones keep the cache defaults.
 * `secret`: its data holds values the user keeps secret (environment variables), which never
 * leave memory for the persisted snapshot. `inFlight`: the definition is one of its provider's
 * deployment lists, which poll quicker while the provider has a deployment in progress.
 */
export interface Timing<T = unknown> {
  stale?: number;
  poll?: number;
  secret?: boolean;
  inFlight?: InFlightRule<T>;
}

/**
 * How many of the newest deployments and e-mails the dashboard, its feed and the palette read.
 * The limit is part of the key: every one of them asking for this many shares one entry.
 */
export const RECENT_COUNT = 20;

/** An argument a definition needs before it may fetch. */
export const present = (value: unknown): boolean => value !== undefined && value !== null && value !== "";

/**
 * One query definition: its key, fetcher, enabling condition and timings. Keys are whole values
 * so two subscribers with equal arguments share one entry. Every fetcher hands the context's
 * `signal` to its client, so a fetch the cache drops gives its request up, waits included.
 */
export function definition<T>(
  queryKey: QueryKey,
  fetch: (context: QueryFunctionContext) => Promise<T>,
  enabled: boolean,
  { stale, poll, secret = false, inFlight }: Timing<T> = {},
) {
  return queryOptions<T, Error, T, QueryKey>({
    queryKey,
    queryFn: (context) => fetch(context),
    enabled,
    ...(stale === undefined ? {} : { staleTime: stale * 1000 }),
    ...(poll === undefined && inFlight === undefined ? {} : { refetchInterval: pollFitting(poll === undefined ? POLL_MS : poll * 1000, inFlight) }),
    ...(secret ? { meta: { holdsSecrets: true } } : {}),
  });
}

/** A definition whose data is a listing read over the provider's pages. */
type ListingOptions<T> = UseQueryOptions<Listing<T>, Error, Listing<T>, QueryKey>;

const itemsOf = <T>(listing: Listing<T>): T[] => listing.items;
const moreOf = <T>(listing: Listing<T>): boolean => listing.more;

/** Subscribes to a listing and hands views its items, the list every consumer reads. */
export function useListItems<T>(options: ListingOptions<T>) {
  return useQuery({ ...options, select: itemsOf<T> });
}

/** Whether the provider holds more of a listing than the entry (same entry, no extra request). */
export function useListMore<T>(options: ListingOptions<T>): boolean {
  return useQuery({ ...options, select: moreOf<T> }).data === true;
}

/** The token of the account the view reads the provider with (see `accountScope.ts`); views redraw when it changes. */
export function useProviderToken(provider: ProviderId): string {
  const account = useScopedAccount(provider);
  return useAppStore((state) => accountAccessOf(state, provider, account).token);
}

/**
 * A provider token with its tag, the pair every query definition is built from. Vercel's also
 * names the team its requests act for (empty: the token's own scope).
 */
export interface TaggedToken {
  token: string;
  tag: string;
  teamId?: string;
}

/** The team scope kept for a provider; only Vercel has one. */
const teamOf = (provider: ProviderId, state: { vercelTeamId: string }) => (provider === "vercel" ? state.vercelTeamId : "");

/**
 * The tag of a token within its team scope: another team is another account's data, so its
 * entries must never be shown for the first one.
 */
export function scopedTag(token: string, teamId = ""): string {
  return teamId === "" ? tokenTag(token) : tokenTag(`${token}\n${teamId}`);
}

function tagged(token: string, teamId: string): TaggedToken {
  return { token, tag: scopedTag(token, teamId), ...(teamId ? { teamId } : {}) };
}

/** A provider's tagged token as the store holds it now, for code outside the views. */
export function taggedTokenOf(provider: ProviderId, state: { tokens: Record<ProviderId, string>; vercelTeamId: string }): TaggedToken {
  return tagged(state.tokens[provider], teamOf(provider, state));
}

/** The token and its tag together, the tag computed once per token and team. */
export function useTaggedToken(provider: ProviderId): TaggedToken {
  const account = useScopedAccount(provider);
  const token = useAppStore((state) => accountAccessOf(state, provider, account).token);
  const teamId = useAppStore((state) => accountAccessOf(state, provider, account).teamId);
  return useMemo(() => tagged(token, teamId), [token, teamId]);
}

/** One account's tagged token, with the account and the label that names it beside the others. */
export interface AccountToken extends TaggedToken {
  account: ProviderAccount;
  label: string;
}

type AccountState = Pick<AppState, "tokens" | "accountTokens" | "accounts" | "vercelTeamId">;

/**
 * Every account of the provider that has a token, the first account first. The first account's
 * tag is the one `taggedTokenOf` gives, so its entries are those cached before there were accounts;
 * each other account's token (and Vercel team) makes its own tag, so no entry is shared.
 */
export function accountTokensOf(provider: ProviderId, state: AccountState): AccountToken[] {
  return accountsOf(state.accounts, provider, state.tokens[provider] !== "").flatMap((account, index) => {
    const { token, teamId } = accountAccessOf(state, provider, account.id);
    return token === "" ? [] : [{ ...tagged(token, teamId), account, label: accountLabel(account, index) }];
  });
}

/**
 * The token and team an account acts with, as the store holds them now: the first account's are
 * the older single settings, another's its keychain token and the team kept in its book entry.
 */
export function accountAccessOf(state: AccountState, provider: ProviderId, accountId: string): { token: string; teamId: string } {
  if (accountId === FIRST_ACCOUNT) return { token: state.tokens[provider], teamId: teamOf(provider, state) };
  const teamId = provider === "vercel" ? (state.accounts.vercel.find((account) => account.id === accountId)?.teamId ?? "") : "";
  return { token: state.accountTokens[provider][accountId] ?? "", teamId };
}

/** `accountTokensOf` for the views, computed again only when a token or an account changes. */
export function useAccountTokens(provider: ProviderId): AccountToken[] {
  const tokens = useAppStore((state) => state.tokens);
  const accountTokens = useAppStore((state) => state.accountTokens);
  const accounts = useAppStore((state) => state.accounts);
  const vercelTeamId = useAppStore((state) => state.vercelTeamId);
  return useMemo(
    () => accountTokensOf(provider, { tokens, accountTokens, accounts, vercelTeamId }),
    [provider, tokens, accountTokens, accounts, vercelTeamId],
  );
}

/**
 * A provider write: runs once with the token (and team) of the moment it starts, of the account
 * the view reads, then refreshes the listed keys and completes only after that refresh, so the
 * caller sees the new state when it goes on.
 * A failed write refreshes nothing.
 */
export function useAction<A, R = unknown>(
  provider: ProviderId,
  run: (token: string, arg: A, teamId: string) => Promise<R>,
  invalidates: (tag: string, arg: A) => QueryKey[],
) {
  const client = useQueryClient();
  const account = useScopedAccount(provider);
  return useMutation({
    mutationFn: async (arg: A) => {
      const { token, teamId } = accountAccessOf(useAppStore.getState(), provider, account);
      const tag = scopedTag(token, teamId);
      const result = await run(token, arg, teamId);
      await Promise.all(invalidates(tag, arg).map((queryKey) => client.invalidateQueries({ queryKey })));
      return result;
    },
  });
}

/**
 * Lets a provider's requests leave at once again (every provider's, without one), where the user
 * asks to try now: a Refresh or Retry must not be answered the limit that made them press it.
 */
export function forgetProviderBackoff(provider?: ProviderId): void {
  for (const id of provider === undefined ? PROVIDER_IDS : [provider]) forgetBackoff(PROVIDER_APIS[id]);
}

/** The provider a key's entries belong to: its first element. */
function providerOfKey(prefix: QueryKey | undefined): ProviderId | undefined {
  const first = prefix?.[0];
  return typeof first === "string" && isProviderId(first) ? first : undefined;
}

/**
 * Refresh buttons: every entry whose key begins with `prefix` (whole elements compared), or
 * every entry at all without one, after forgetting the back-off of the provider(s) concerned.
 * Completes when the shown entries have been fetched again.
 */
export function useInvalidate() {
  const client = useQueryClient();
  return (prefix?: QueryKey) => {
    forgetProviderBackoff(providerOfKey(prefix));
    return client.invalidateQueries(prefix ? { queryKey: prefix } : {});
  };
}

/** The error panel's Retry: forgets the provider's back-off, then asks the query again at once. */
export function retryQuery<R>(provider: ProviderId, query: { refetch: () => R }): R {
  forgetProviderBackoff(provider);
  return query.refetch();
}

/**
 * Whether the latest fetch of some entry of the provider that a view reads now failed (a cancelled
 * one does not count). An entry no view reads is not asked again, so its old failure says nothing.
 */
export function providerFailing(cache: QueryCache, provider: ProviderId): boolean {
  return cache
    .findAll({ queryKey: [provider], type: "active" })
    .some((query) => query.state.status === "error" && failureOf(query.state.error).kind !== "cancelled");
}

/** `providerFailing` kept current: the view redraws only when the answer changes, not on every poll. */
export function useProviderFailing(provider: ProviderId | null): boolean {
  const cache = useQueryClient().getQueryCache();
  const subscribe = useCallback((changed: () => void) => cache.subscribe(changed), [cache]);
  return useSyncExternalStore(subscribe, () => provider !== null && providerFailing(cache, provider));
}
