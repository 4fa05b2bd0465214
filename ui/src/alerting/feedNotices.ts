import type { ProviderId } from "../core/providers";
import type { FeedNotices, FeedSource } from "../providers/events";
import { PROVIDER_TABLE } from "../providers/table";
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

/** The notices of events new since the last call; a list read for the first time only fills the memory. */
export function freshFeedNotices(memory: FeedMemory, lists: WatchedLists): NotifyCandidate[] {
  const notices: NotifyCandidate[] = [];
  for (const { provider, rule, notices: watch } of WATCHED) {
    const items = lists[rule.input];
    if (items === undefined) continue;
    const known = memory.seen.get(rule.input);
    const seen = new Set<string>();
    for (const item of items) {
      const event = rule.eventOf(item);
      if (!event) continue;
      seen.add(event.id);
      if (!known || known.has(event.id) || event.severity === "info") continue;
      notices.push({
        severity: event.severity,
        title: event.title,
        body: event.description,
        target: consoleTarget(provider, watch.itemId(item)),
      });
    }
    // Only what the list shows now: a service that recovers and fails again is news again.
    memory.seen.set(rule.input, seen);
  }
  return notices;
}
