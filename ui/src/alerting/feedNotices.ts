import type { ProviderId } from "../core/providers";
import type { FeedNotices, FeedSource } from "../providers/events";
import { PROVIDER_TABLE } from "../providers/table";
import type { AccountMark } from "../providers/accountLists";
import { consoleTarget, type NotifyCandidate } from "./desktopNotify";

/**
 * Failed deployments and troubled services that show up in the provider lists after they were
 * first read: what was already there at start is old news and stays off the desktop.
 */

interface Watched {
  provider: ProviderId;
  rule: FeedSource<object>;
  notices: FeedNotices<object>;
}

/** The listings the desktop watches: the feed rules that ask for notices, in table order. */
export const WATCHED: readonly Watched[] = PROVIDER_TABLE.flatMap(({ id, feed }) =>
  feed?.notices ? [{ provider: id, rule: feed, notices: feed.notices }] : [],
);

/** The lists as read so far, by the member their rule names; undefined while a list has not loaded (or has no token). */
export type WatchedLists = Readonly<Partial<Record<string, readonly object[]>>>;

export interface FeedMemory {
  /** Ids of events already seen, by list. */
  seen: Map<string, Set<string>>;
}

export const newFeedMemory = (): FeedMemory => ({ seen: new Map() });

/**
 * The accounts of a watched provider with more than one, by its rule's input: the first account's
 * name, and each other account's watched list (undefined while it has not loaded).
 */
export type WatchedAccounts = Readonly<Partial<Record<string, { first: string; others: readonly (AccountMark & { items: readonly object[] | undefined })[] }>>>;

/** One account's list of a watched provider, remembered apart, and the name its notices carry (none: one account). */
interface WatchedPart {
  key: string;
  items: readonly object[] | undefined;
  label: string | null;
}

function partsOf(input: string, lists: WatchedLists, accounts: WatchedAccounts): WatchedPart[] {
  const several = accounts[input];
  const first = { key: input, items: lists[input], label: several?.first ?? null };
  return [first, ...(several?.others ?? []).map(({ account, label, items }) => ({ key: `${input}/${account}`, items, label }))];
}

/**
 * The notices of events new since the last call; a list read for the first time (an account just
 * added too) only fills the memory. Where the provider has several accounts, each notice names its.
 */
export function freshFeedNotices(memory: FeedMemory, lists: WatchedLists, accounts: WatchedAccounts = {}): NotifyCandidate[] {
  const notices: NotifyCandidate[] = [];
  for (const { provider, rule, notices: watch } of WATCHED) {
    for (const { key, items, label } of partsOf(rule.input, lists, accounts)) {
      if (items === undefined) continue;
      const known = memory.seen.get(key);
      const seen = new Set<string>();
      for (const item of items) {
        const event = rule.eventOf(item);
        if (!event) continue;
        seen.add(event.id);
        if (!known || known.has(event.id) || event.severity === "info") continue;
        notices.push({
          severity: event.severity,
          title: label === null ? event.title : `${event.title} · ${label}`,
          body: event.description,
          target: consoleTarget(provider, watch.itemId(item)),
        });
      }
      // Only what the list shows now: a service that recovers and fails again is news again.
      memory.seen.set(key, seen);
    }
  }
  return notices;
}
