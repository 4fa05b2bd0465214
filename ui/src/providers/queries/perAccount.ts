import { useQueries, type QueryKey, type UseQueryOptions, type UseQueryResult } from "@tanstack/react-query";
import type { ProviderId } from "../../core/providers";
import { useAccountTokens, type AccountToken } from "./shared";

/** One account's answer to a definition, beside the account it was asked with. */
export interface AccountRead<T> {
  entry: AccountToken;
  query: UseQueryResult<T, Error>;
}

/**
 * The definition asked once per account of the provider, each under its own tagged token, in the
 * accounts' order: the first account's entry is the one the single-account views share.
 */
export function usePerAccount<T>(provider: ProviderId, build: (tagged: AccountToken) => UseQueryOptions<T, Error, T, QueryKey>): AccountRead<T>[] {
  const entries = useAccountTokens(provider);
  const results = useQueries({ queries: entries.map(build) });
  return entries.map((entry, index) => ({ entry, query: results[index] }));
}

/** Several accounts' lists as one, the newest first; a list of one account keeps its own order. */
export function newestFirst<T>(lists: readonly (readonly T[])[], timeOf: (item: T) => number): T[] {
  if (lists.length === 1) return [...lists[0]];
  return lists.flat().sort((a, b) => timeOf(b) - timeOf(a));
}
