import { useEffect, useMemo } from "react";
import { create } from "zustand";
import { FIRST_ACCOUNT } from "../../core/accounts";
import type { ProviderId } from "../../core/providers";
import type { ProviderDescriptor } from "../descriptor";
import type { CommandItem, PaletteResource } from "../palette";
import { PROVIDER_TABLE } from "../table";
import { AccountScopeContext } from "./accountScope";
import { useAccountTokens } from "./shared";

/**
 * What an account beyond the first lends the views that show every account at once: the objects
 * the command palette finds, the resources the topology palette offers and the listing the feed
 * reads, each read by the provider's own hooks under that account.
 */
export interface AccountLists {
  account: string;
  label: string;
  commandItems: readonly CommandItem[];
  resources: readonly PaletteResource[];
  feedItems: readonly object[] | undefined;
  /** The listing the desktop's notices watch, where the provider's feed tells the desktop. */
  noticeItems: readonly object[] | undefined;
}

/** By provider, the other accounts' lists in the order Settings lists the accounts. */
export const useOtherAccountLists = create<Partial<Record<ProviderId, readonly AccountLists[]>>>(() => ({}));

const NO_LISTS: readonly AccountLists[] = [];

/** The provider's other accounts' lists; none while it has one account. */
export const useOtherLists = (provider: ProviderId): readonly AccountLists[] => useOtherAccountLists((state) => state[provider] ?? NO_LISTS);

/** The name the provider's first account's objects carry beside the other accounts'. */
export function useFirstLabel(provider: ProviderId): string {
  const entries = useAccountTokens(provider);
  return entries.find((entry) => entry.account.id === FIRST_ACCOUNT)?.label ?? "";
}

function publish(provider: ProviderId, lists: AccountLists, order: readonly string[]): void {
  useOtherAccountLists.setState((state) => {
    const kept = (state[provider] ?? []).filter((entry) => entry.account !== lists.account && order.includes(entry.account));
    const next = [...kept, lists].sort((a, b) => order.indexOf(a.account) - order.indexOf(b.account));
    return { [provider]: next };
  });
}

function withdraw(provider: ProviderId, account: string): void {
  useOtherAccountLists.setState((state) => ({ [provider]: (state[provider] ?? []).filter((entry) => entry.account !== account) }));
}

const NOTHING: never[] = [];
const none = () => NOTHING;
const noFeed = () => undefined;

/** One account's hooks; the descriptor is fixed for the component's life, so are the hooks it calls. */
function Reader({ descriptor, account, label, order }: { descriptor: ProviderDescriptor; account: string; label: string; order: readonly string[] }) {
  const commandItems = (descriptor.useCommandItems ?? none)();
  const resources = (descriptor.useResources ?? none)();
  const feedItems = (descriptor.feed?.useItems ?? noFeed)();
  const noticeItems = (descriptor.feed?.notices?.useItems ?? noFeed)();
  const { id } = descriptor;
  useEffect(
    () => publish(id, { account, label, commandItems, resources, feedItems, noticeItems }, order),
    [id, account, label, commandItems, resources, feedItems, noticeItems, order],
  );
  useEffect(() => () => withdraw(id, account), [id, account]);
  return null;
}

function ProviderReaders({ descriptor }: { descriptor: ProviderDescriptor }) {
  const entries = useAccountTokens(descriptor.id);
  const order = useMemo(() => entries.map((entry) => entry.account.id), [entries]);
  return (
    <>
      {entries
        .filter((entry) => entry.account.id !== FIRST_ACCOUNT)
        .map(({ account, label }) => (
          <AccountScopeContext.Provider key={account.id} value={{ [descriptor.id]: account.id }}>
            <Reader descriptor={descriptor} account={account.id} label={label} order={order} />
          </AccountScopeContext.Provider>
        ))}
    </>
  );
}

/**
 * Mounted once beside the shell: reads every provider's other accounts, which the palettes and
 * the feed add to the first account's lists they read themselves. Draws nothing.
 */
export function OtherAccountsReader() {
  return (
    <>
      {PROVIDER_TABLE.map((descriptor) => (
        <ProviderReaders key={descriptor.id} descriptor={descriptor} />
      ))}
    </>
  );
}
