import { useMemo } from "react";
import { dateFormatter } from "../core/timeTexts";
import type { ProviderEvent } from "../providers/events";
import { FIRST_ACCOUNT } from "../core/accounts";
import { acrossAccounts, markEvent, type AccountMark } from "../providers/accountLists";
import { useFirstLabel, useOtherAccountLists, type AccountLists } from "../providers/queries/otherAccounts";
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

const FEED_PROVIDERS = PROVIDER_TABLE.flatMap(({ id, feed }) => (feed === undefined ? [] : [id]));

/**
 * The accounts of a provider with more than one, by its rule's input: the first account's name,
 * and each other account's listing. A provider missing here has one account, its events unnamed.
 */
export type FeedAccounts = Readonly<Partial<Record<string, { first: string; others: readonly (AccountMark & { items: readonly object[] })[] }>>>;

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

export function deriveEventFeed(inputs: FeedInputs, accounts: FeedAccounts = {}): EventFeed {
  // A rule reads its own provider's listing: the member it names holds items of its type. Where
  // the provider has several accounts, each account's events carry its name.
  const derived = FEED_RULES.flatMap((rule) => {
    const first = collect(inputs[rule.input] ?? [], rule.eventOf);
    const several = accounts[rule.input];
    if (several === undefined) return first;
    const others = several.others.map((part) => ({ ...part, items: collect(part.items, rule.eventOf) }));
    return acrossAccounts({ account: FIRST_ACCOUNT, label: several.first, items: first }, others, markEvent);
  });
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

/** The other accounts' listings of the feed's providers (read beside the shell), by rule input. */
function feedAccounts(others: Partial<Record<string, readonly AccountLists[]>>, firstLabels: readonly string[]): FeedAccounts {
  return Object.fromEntries(
    FEED_RULES.flatMap((rule, i) => {
      const lists = others[FEED_PROVIDERS[i]] ?? [];
      if (lists.length === 0) return [];
      const parts = lists.map(({ account, label, feedItems }) => ({ account, label, items: feedItems ?? [] }));
      return [[rule.input, { first: firstLabels[i], others: parts }]];
    }),
  );
}

/** The feed of the current query data, derived again only when one of its lists changes. */
export function useProviderEventFeed(): EventFeed {
  // The table never changes, so every render calls the same hooks in the same order.
  const lists = FEED_RULES.map((rule) => rule.useItems());
  const firstLabels = FEED_PROVIDERS.map((provider) => useFirstLabel(provider));
  const others = useOtherAccountLists();
  return useMemo(
    () => deriveEventFeed(Object.fromEntries(FEED_RULES.map((rule, i) => [rule.input, lists[i]])), feedAccounts(others, firstLabels)),
    // One dependency per list, each compared by itself.
    [others, ...firstLabels, ...lists],
  );
}
