import { deriveEventFeed, type FeedInputs, type ProviderEvent } from "./eventFeed";
import type { ProviderId } from "../core/providers";
import { consoleTarget, type NotifyCandidate } from "./desktopNotify";

/**
 * Failed deployments and troubled services that show up in the provider lists after they were
 * first read: what was already there at start is old news and stays off the desktop.
 */

type WatchedList = "deployments" | "renderServices" | "koyebServices" | "githubRuns";

const WATCHED: readonly { list: WatchedList; provider: ProviderId }[] = [
  { list: "deployments", provider: "vercel" },
  { list: "renderServices", provider: "render" },
  { list: "koyebServices", provider: "koyeb" },
  { list: "githubRuns", provider: "github" },
];

const NO_INPUTS: FeedInputs = { deployments: [], renderServices: [], emails: [], koyebServices: [] };

/** The lists as read so far; undefined while a list has not loaded (or has no token). */
export type WatchedLists = Partial<Pick<FeedInputs, WatchedList>>;

export interface FeedMemory {
  /** Ids of events already seen, by list. */
  seen: Map<WatchedList, Set<string>>;
}

export const newFeedMemory = (): FeedMemory => ({ seen: new Map() });

function itemEvent(list: WatchedList, item: object): ProviderEvent | undefined {
  return deriveEventFeed({ ...NO_INPUTS, [list]: [item] }).events[0];
}

/** The item a console opens on: a deployment, a service, a Koyeb service's app, or a run's repository. */
function itemIdOf(item: { uid: string } | { id: string; app_id?: string } | { repo: string }): string {
  if ("uid" in item) return item.uid;
  if ("repo" in item) return item.repo;
  return "app_id" in item && item.app_id ? item.app_id : item.id;
}

/** The notices of events new since the last call; a list read for the first time only fills the memory. */
export function freshFeedNotices(memory: FeedMemory, lists: WatchedLists): NotifyCandidate[] {
  const notices: NotifyCandidate[] = [];
  for (const { list, provider } of WATCHED) {
    const items = lists[list];
    if (items === undefined) continue;
    const known = memory.seen.get(list);
    const seen = new Set<string>();
    for (const item of items) {
      const event = itemEvent(list, item);
      if (!event) continue;
      seen.add(event.id);
      if (!known || known.has(event.id) || event.severity === "info") continue;
      notices.push({
        severity: event.severity,
        title: event.title,
        body: event.description,
        target: consoleTarget(provider, itemIdOf(item)),
      });
    }
    // Only what the list shows now: a service that recovers and fails again is news again.
    memory.seen.set(list, seen);
  }
  return notices;
}
