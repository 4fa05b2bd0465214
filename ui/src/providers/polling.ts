import type { ProviderId } from "../core/providers";

/**
 * How often provider lists are asked again, by the moment: quicker while a deployment is on its
 * way (the user waits for its end), slower while nobody looks at the window and nothing moves.
 */

/** A deployment list's interval while its provider has a deployment in progress. */
export const IN_FLIGHT_POLL_MS = 10_000;
/** Any list's interval while the window is hidden and nothing is in flight. */
export const HIDDEN_POLL_MS = 300_000;

/** What an interval is chosen by. `inFlight` counts only for a provider's deployment lists. */
export interface PollMoment {
  shown: boolean;
  inFlight: boolean;
}

/** The interval of a list whose quiet interval is `quietMs`, at this moment. */
export function pollMs(quietMs: number, { shown, inFlight }: PollMoment): number {
  if (inFlight) return Math.min(quietMs, IN_FLIGHT_POLL_MS);
  return shown ? quietMs : Math.max(quietMs, HIDDEN_POLL_MS);
}

/** Where one deployment stands: on its way, or how it ended. */
export type DeployStage = "running" | "ready" | "failed" | "cancelled" | "other";

export const hasEnded = (stage: DeployStage): stage is "ready" | "failed" | "cancelled" =>
  stage === "ready" || stage === "failed" || stage === "cancelled";

/** A provider's part in the polling: its deployments' stages, read from its own status table. */
export interface DeploymentProgress<D> {
  provider: ProviderId;
  stageOf(deployment: D): DeployStage;
}

/** What makes a query a deployment list: whose it is, and whether its data holds one in progress. */
export interface InFlightRule<T> {
  provider: ProviderId;
  holds(data: T): boolean;
}

/** The rule of a list whose data holds `deploymentsOf(data)`. */
export function listInFlight<T, D>(progress: DeploymentProgress<D>, deploymentsOf: (data: T) => readonly D[]): InFlightRule<T> {
  return { provider: progress.provider, holds: (data) => deploymentsOf(data).some((d) => progress.stageOf(d) === "running") };
}

/** The part of a cache entry the polling reads; its observers are asked to reschedule. */
export interface PolledQuery {
  queryHash?: string;
  state: { data: unknown };
  observers?: readonly { options: unknown; setOptions(options: never): void }[];
}

interface Tracked {
  query: PolledQuery;
  provider?: ProviderId;
  holds: boolean;
}

// The polled entries by hash: a change of the moment reschedules their observers at once, or a
// list polled every 5 minutes would wait out that wait before it noticed a build.
const tracked = new Map<string, Tracked>();
/** Deployments followed to their end, by provider: they count as in flight while followed. */
const followed = new Map<ProviderId, number>();
/** Providers found in flight when last asked, to see when that changes. */
const busy = new Set<ProviderId>();
let watchingWindow = false;

const watched = (entry: Tracked) => (entry.query.observers?.length ?? 0) > 0;

const windowShown = () => typeof document === "undefined" || document.visibilityState !== "hidden";

/** Whether some list of the provider that a view or follower reads holds a deployment in progress. */
export function providerInFlight(provider: ProviderId): boolean {
  if ((followed.get(provider) ?? 0) > 0) return true;
  for (const entry of tracked.values()) if (entry.provider === provider && entry.holds && watched(entry)) return true;
  return false;
}

/** Asks the observers of the entries `which` chooses to compute their interval again. */
function reschedule(which: (entry: Tracked) => boolean): void {
  for (const [hash, entry] of [...tracked]) {
    if (!watched(entry)) tracked.delete(hash);
    else if (which(entry)) for (const observer of entry.query.observers ?? []) observer.setOptions(observer.options as never);
  }
}

function noticeChange(provider: ProviderId): void {
  const now = providerInFlight(provider);
  if (now === busy.has(provider)) return;
  if (now) busy.add(provider);
  else busy.delete(provider);
  // Outside the cache's own computation of the interval that found the change.
  queueMicrotask(() => reschedule((entry) => entry.provider === provider));
}

function watchWindow(): void {
  if (watchingWindow || typeof document === "undefined") return;
  watchingWindow = true;
  document.addEventListener("visibilitychange", () => reschedule(() => true));
}

/** The interval of `query` now: it is noted, so that what its data says counts for its provider. */
export function fittingMs<T>(quietMs: number, query: PolledQuery, rule?: InFlightRule<T>): number {
  if (query.queryHash !== undefined) {
    const data = query.state.data as T | undefined;
    tracked.set(query.queryHash, { query, provider: rule?.provider, holds: rule !== undefined && data !== undefined && rule.holds(data) });
    watchWindow();
    if (rule) noticeChange(rule.provider);
  }
  return pollMs(quietMs, { shown: windowShown(), inFlight: rule !== undefined && providerInFlight(rule.provider) });
}

/** Counts a followed deployment as in flight for its provider until the returned release. */
export function holdInFlight(provider: ProviderId): () => void {
  followed.set(provider, (followed.get(provider) ?? 0) + 1);
  noticeChange(provider);
  let held = true;
  return () => {
    if (!held) return;
    held = false;
    followed.set(provider, (followed.get(provider) ?? 1) - 1);
    noticeChange(provider);
  };
}
