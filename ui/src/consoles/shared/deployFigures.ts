/**
 * Delivery figures of one project from its deployments: how often it deploys, how often a deploy
 * fails, and how long a failure takes to be put right by a deploy that works.
 */

export const DAY_MS = 86_400_000;

/** A deployment's outcome in the consoles' common words; each provider's states map onto these. */
export type OutcomeState = "ready" | "failed" | "canceled" | "pending";

export interface Outcome {
  id: string;
  state: OutcomeState;
  createdAt: number;
  /** When it was up and serving (ready) or ended, if known. */
  readyAt?: number;
}

export interface DeployFigures {
  deploysPerDay: number;
  /** failed / all deploys that have ended; null with none ended. */
  changeFailureRate: number | null;
  /** Median of failed → next ready; null when no failure was put right in the span. */
  timeToRestoreMs: number | null;
  /** One entry a day, oldest first: every deploy created that day and the failed ones. */
  days: { total: number; failed: number }[];
}

export const inSpan = (outcome: Outcome, now: number, days: number) =>
  outcome.createdAt > now - days * DAY_MS && outcome.createdAt <= now;

/** The middle value; the mean of the two middle ones for an even count. */
export function median(values: readonly number[]): number | null {
  if (values.length === 0) return null;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

/** Deploys still on their way are not a change yet: they count for neither side. */
export function changeFailureRate(outcomes: readonly Outcome[]): number | null {
  const ended = outcomes.filter((outcome) => outcome.state !== "pending");
  if (ended.length === 0) return null;
  return ended.filter((outcome) => outcome.state === "failed").length / ended.length;
}

/**
 * For each failure, the time until the next deploy created after it was ready (its ready time,
 * else its creation). A run of failures before one recovery is one outage, timed from its first;
 * a failure not yet put right is left out, as it has no restore time yet.
 */
export function restoreTimes(outcomes: readonly Outcome[]): number[] {
  const ordered = [...outcomes].sort((a, b) => a.createdAt - b.createdAt);
  const times: number[] = [];
  let failedSince: number | null = null;
  for (const outcome of ordered) {
    if (outcome.state === "failed") failedSince ??= outcome.createdAt;
    if (outcome.state === "ready" && failedSince !== null) {
      times.push(Math.max((outcome.readyAt ?? outcome.createdAt) - failedSince, 0));
      failedSince = null;
    }
  }
  return times;
}

export function deployFigures(outcomes: readonly Outcome[], now: number, days: number): DeployFigures {
  const span = outcomes.filter((outcome) => inSpan(outcome, now, days));
  const perDay = Array.from({ length: days }, () => ({ total: 0, failed: 0 }));
  for (const outcome of span) {
    const day = perDay[days - 1 - Math.floor((now - outcome.createdAt) / DAY_MS)];
    if (!day) continue;
    day.total++;
    if (outcome.state === "failed") day.failed++;
  }
  return {
    deploysPerDay: span.length / days,
    changeFailureRate: changeFailureRate(span),
    timeToRestoreMs: median(restoreTimes(span)),
    days: perDay,
  };
}

/** The loaded list is the freshest word on a deploy; the stored ones add what it no longer holds. */
export function mergeOutcomes(stored: readonly Outcome[], loaded: readonly Outcome[]): Outcome[] {
  const byId = new Map(stored.map((outcome) => [outcome.id, outcome]));
  for (const outcome of loaded) byId.set(outcome.id, outcome);
  return [...byId.values()];
}
