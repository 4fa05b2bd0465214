import { useMemo } from "react";
import { dateFormatter } from "../core/timeTexts";
import type { ProviderEvent } from "../providers/events";
import type { FeedGithubRun } from "../providers/github/events";
import { useWatchedRuns } from "../providers/github/runs";
import type { FeedKoyebService } from "../providers/koyeb/events";
import { useKoyebServices, useRenderServices, useRenderServicesDeploys, useResendEmails, useVercelDeployments } from "../providers/queries";
import { withLatestDeploys, type FeedRenderService } from "../providers/render/events";
import type { FeedEmail } from "../providers/resend/events";
import { PROVIDER_TABLE } from "../providers/table";
import type { FeedDeployment } from "../providers/vercel/events";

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

/** The listings the providers' rules read, each by the member its rule names. */
export interface FeedInputs {
  deployments: readonly FeedDeployment[];
  renderServices: readonly FeedRenderService[];
  emails: readonly FeedEmail[];
  koyebServices: readonly FeedKoyebService[];
  /** The newest runs of the watched repositories (see `useWatchedRuns`). */
  githubRuns?: readonly FeedGithubRun[];
}

export const FEED_LIMIT = 50;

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
  const lists = inputs as unknown as Record<string, readonly never[] | undefined>;
  const derived = PROVIDER_TABLE.flatMap(({ feed }) => (feed === undefined ? [] : collect(lists[feed.input] ?? [], feed.eventOf)));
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

/** An absent list (no token, still loading) reads as empty; one constant keeps the memo stable. */
const NO_ITEMS: never[] = [];

/** The feed of the current query data, derived again only when one of its lists changes. */
export function useProviderEventFeed(): EventFeed {
  const deployments = useVercelDeployments().data ?? NO_ITEMS;
  const services = useRenderServices().data ?? NO_ITEMS;
  const renderDeploys = useRenderServicesDeploys(services.map((service) => service.id)).deploys;
  const emails = useResendEmails().data ?? NO_ITEMS;
  const koyebServices = useKoyebServices().data ?? NO_ITEMS;
  const githubRuns = useWatchedRuns() ?? NO_ITEMS;
  return useMemo(
    () => deriveEventFeed({ deployments, renderServices: withLatestDeploys(services, renderDeploys), emails, koyebServices, githubRuns }),
    [deployments, services, renderDeploys, emails, koyebServices, githubRuns],
  );
}
