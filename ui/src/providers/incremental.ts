import { useQuery, type QueryClient, type QueryKey, type UseQueryOptions } from "@tanstack/react-query";
import { LIST_CAP, type Listing } from "./listing";

/**
 * A listing kept current by asking the provider only for what is newer than the newest item held,
 * and now and then for the whole list again, because old items change too (a deployment ends, an
 * e-mail bounces) and a read of the newer ones never sees that.
 */
export interface IncrementalListing<T> extends Listing<T> {
  /**
   * Polls answered by a read of the newer items only since the list was last read whole (absent:
   * none, as in a listing read before lists were incremental).
   */
  sinceFull?: number;
  /** The whole read is still on its way: these are its first pages, the rest comes behind them. */
  partial?: boolean;
}

/** How one list is read: whole, or only its newer part. */
export interface IncrementalPlan<T> {
  /** Every how many polls the list is read whole again. */
  fullEvery: number;
  idOf: (item: T) => string;
  timeOf: (item: T) => number;
  /** The whole list; `shown` hands on each page's items so far, while the rest is read. */
  readAll: (shown: (items: T[]) => void) => Promise<Listing<T>>;
  /**
   * What is newer than `held` (newest first), the items of which may have changed included;
   * undefined where the provider holds more of them than one read brings, so the whole list is read.
   */
  readNewer: (held: readonly T[]) => Promise<T[] | undefined>;
}

/**
 * The held list with `fresh` merged in: a fresh item replaces the held one of its id, the list is
 * newest first, each id once (the fresh one wins), and no longer than `cap`.
 */
export function mergeNewer<T>(held: readonly T[], fresh: readonly T[], idOf: (item: T) => string, timeOf: (item: T) => number, cap = LIST_CAP): T[] {
  const byId = new Map<string, T>();
  for (const item of [...fresh, ...held]) if (!byId.has(idOf(item))) byId.set(idOf(item), item);
  return [...byId.values()].sort((a, b) => timeOf(b) - timeOf(a)).slice(0, cap);
}

/** Whether this poll reads the whole list: nothing whole is held, the user asked for it, or it is due. */
export function readsWhole(held: IncrementalListing<unknown> | undefined, invalidated: boolean, fullEvery: number): boolean {
  return held === undefined || held.partial === true || invalidated || (held.sinceFull ?? 0) + 1 >= fullEvery;
}

/**
 * One fetch of an incremental listing, as the cache entry `queryKey` holds it. A Refresh or an
 * action invalidates the entry, which reads it whole; so does a first read, whose pages are shown
 * as they come. A whole read over a list already shown keeps showing the old one until it ends.
 */
export async function readIncremental<T>(client: QueryClient, queryKey: QueryKey, plan: IncrementalPlan<T>): Promise<IncrementalListing<T>> {
  const held = client.getQueryData<IncrementalListing<T>>(queryKey);
  const invalidated = client.getQueryState(queryKey)?.isInvalidated === true;
  if (!readsWhole(held, invalidated, plan.fullEvery)) {
    const newer = await plan.readNewer(held!.items);
    if (newer !== undefined) return { items: mergeNewer(held!.items, newer, plan.idOf, plan.timeOf), more: held!.more, sinceFull: (held!.sinceFull ?? 0) + 1 };
  }
  const firstRead = held === undefined || held.partial === true;
  const shown = (items: T[]) => {
    if (firstRead) client.setQueryData<IncrementalListing<T>>(queryKey, { items, more: true, sinceFull: 0, partial: true });
  };
  const whole = await plan.readAll(shown);
  return { ...whole, sinceFull: 0 };
}

/**
 * The items newer than the held ones that another entry of the same list (read from the same
 * provider with another first page) holds, where it was answered after the held list and reaches
 * back to the newest held item: those were asked for once, by that entry's poll. Undefined otherwise.
 */
export function newerInEntry<T>(client: QueryClient, held: { queryKey: QueryKey; newestId: string }, other: QueryKey, idOf: (item: T) => string): T[] | undefined {
  const mine = client.getQueryState(held.queryKey);
  const theirs = client.getQueryState<IncrementalListing<T>>(other);
  if (mine === undefined || theirs?.data === undefined || theirs.data.partial === true || theirs.dataUpdatedAt <= mine.dataUpdatedAt) return undefined;
  const at = theirs.data.items.findIndex((item) => idOf(item) === held.newestId);
  return at < 0 ? undefined : theirs.data.items.slice(0, at);
}

const partialOf = (listing: IncrementalListing<unknown>): boolean => listing.partial === true;

/** Whether the listing is still being read whole behind its first pages (same entry, no extra request). */
export function useListPartial<T>(options: UseQueryOptions<IncrementalListing<T>, Error, IncrementalListing<T>, QueryKey>): boolean {
  return useQuery({ ...options, select: partialOf }).data === true;
}
