import { useMemo } from "react";
import { dateFormatter } from "../core/timeTexts";
import type { ProviderEvent } from "../providers/events";
import { PROVIDER_TABLE } from "../providers/table";

/**
 * The provider event feed: a short, uniform list of noteworthy events derived afresh from the
 * latest provider lists by each provider's rule. It is not a history; an event lives exactly as
 * long as its condition holds in the fetched data.
 */

export type { EventSeverity, EventSource, ProviderEvent } from "../providers/events";

export interface EventStats {
  total: number;
  info: number;
  warning: number;
  error: number;
}

export interface EventFeed {
  events: ProviderEvent[];
  stats: EventStats;
}

/** The listings the providers' rules read, each by the member its rule names (`FeedRule.input`). */
export type FeedInputs = Readonly<Partial<Record<string, readonly object[]>>>;

export const FEED_LIMIT = 50;

/** The rules of the providers in the feed, in table order. */
export const FEED_RULES = PROVIDER_TABLE.flatMap(({ feed }) => (feed === undefined ? [] : [feed]));

function collect<T>(items: readonly T[], toEvent: (item: T) => ProviderEvent | null): ProviderEvent[] {
  const events: ProviderEvent[] = [];
  for (const item of items) {
    const event = toEvent(item);
    if (event) events.push(event);
  }
  return events;
}

/** Unreadable times sort after every dated event, keeping their derivation order. */
function sortTime(timestamp: string): number {
  const ms = Date.parse(timestamp);
  return Number.isNaN(ms) ? Number.NEGATIVE_INFINITY : ms;
}

export function countBySeverity(events: readonly ProviderEvent[]): EventStats {
  const stats: EventStats = { total: events.length, info: 0, warning: 0, error: 0 };
  for (const event of events) stats[event.severity] += 1;
  return stats;
}

export function deriveEventFeed(inputs: FeedInputs): EventFeed {
  // A rule reads its own provider's listing: the member it names holds items of its type.
  const derived = FEED_RULES.flatMap((rule) => collect(inputs[rule.input] ?? [], rule.eventOf));
  // Array.prototype.sort is stable, so equal times keep the derivation order.
  const times = new Map(derived.map((event) => [event, sortTime(event.timestamp)]));
  const events = derived
    .sort((a, b) => {
      const ta = times.get(a)!;
      const tb = times.get(b)!;
      if (ta === tb) return 0;
      return tb > ta ? 1 : -1;
    })
    .slice(0, FEED_LIMIT);
  return { events, stats: countBySeverity(events) };
}

const timeOfDay = dateFormatter("es-ES", { hour: "2-digit", minute: "2-digit", second: "2-digit", hour12: false });

/** The event's local time of day, "14:05:09"; a time that cannot be read shows a dash. */
export function eventTimeOfDay(timestamp: string): string {
  return timeOfDay(new Date(timestamp));
}

/** The feed of the current query data, derived again only when one of its lists changes. */
export function useProviderEventFeed(): EventFeed {
  // The table never changes, so every render calls the same hooks in the same order.
  const lists = FEED_RULES.map((rule) => rule.useItems());
  return useMemo(
    () => deriveEventFeed(Object.fromEntries(FEED_RULES.map((rule, i) => [rule.input, lists[i]]))),
    // One dependency per list, each compared by itself.
    lists,
  );
}
