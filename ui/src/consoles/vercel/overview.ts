import { isToday } from "../../core/localDay";
import { durationText } from "../../core/timeTexts";
import type { VercelDeployment } from "../../providers/vercel/client";
import { isBuilding } from "./deployments";

const HOUR_MS = 3600_000;
const SIX_HOURS_MS = 6 * HOUR_MS;

/** "Deployments Today": since local midnight, as the dashboard's "deployments hoy" counts them. */
export function todaysDeployments(list: readonly VercelDeployment[], now: number): VercelDeployment[] {
  return list.filter((d) => isToday(d.createdAt, now));
}

export interface StateCounts {
  errors: number;
  building: number;
  ready: number;
}

/** Building counts every state of a build under way (INITIALIZING too). */
export function stateCounts(list: readonly VercelDeployment[]): StateCounts {
  const count = (matches: (state: string) => boolean) => list.filter((d) => matches(d.readyState)).length;
  return { errors: count((s) => s === "ERROR"), building: count(isBuilding), ready: count((s) => s === "READY") };
}

/**
 * Today's deployments by hour of age: the last counter is the past hour, the first gathers
 * everything six hours old or older. A deployment dated in the future (clock skew) is left out.
 */
export function todayHistogram(today: readonly VercelDeployment[], now: number): number[] {
  const bars = Array<number>(7).fill(0);
  for (const d of today) {
    const age = now - d.createdAt;
    if (age < 0) continue;
    bars[6 - Math.min(6, Math.floor(age / HOUR_MS))] += 1;
  }
  return bars;
}

/** Bar heights in percent of the tallest, never below 10 so an empty hour still shows a stub. */
export function barHeights(bars: readonly number[]): number[] {
  const top = Math.max(...bars, 1);
  return bars.map((count) => Math.max(10, Math.round((count / top) * 100)));
}

/** The count under the bars: deployments of the last six hours, the span the bars label. */
export function lastSixHoursCount(list: readonly VercelDeployment[], now: number): number {
  return list.filter((d) => d.createdAt <= now && now - d.createdAt < SIX_HOURS_MS).length;
}

export function recentActivityLine(count: number): string {
  return `${count} deploy${count === 1 ? "" : "s"} in the last 6 hours`;
}

/** Mean build time in ms of READY deployments with both ends and a non-zero span; null without any. */
export function averageBuildMs(list: readonly VercelDeployment[]): number | null {
  const spans = list
    .filter((d) => d.readyState === "READY" && d.buildingAt && d.readyAt)
    .map((d) => (d.readyAt as number) - (d.buildingAt as number))
    .filter((span) => span !== 0);
  return spans.length === 0 ? null : spans.reduce((sum, span) => sum + span, 0) / spans.length;
}

export function averageBuildText(list: readonly VercelDeployment[]): string {
  const mean = averageBuildMs(list);
  return mean === null ? "—" : durationText(mean);
}

export interface ProjectCount {
  name: string;
  count: number;
}

/** Deployments per project name, most first; ties keep the order in which names first appear. */
export function perProject(list: readonly VercelDeployment[], limit = 8): ProjectCount[] {
  const counts = new Map<string, number>();
  for (const d of list) counts.set(d.name, (counts.get(d.name) ?? 0) + 1);
  // Array sort is stable, so equal counts stay in first-appearance order.
  return [...counts].map(([name, count]) => ({ name, count })).sort((a, b) => b.count - a.count).slice(0, limit);
}

export function perProjectBarWidth(count: number, largest: number): number {
  return Math.max(8, (count / Math.max(largest, 1)) * 100);
}

/** One upper-case letter of the first non-empty text, else "?". */
export function initialOf(...texts: (string | null | undefined)[]): string {
  const text = texts.find((t) => typeof t === "string" && t !== "");
  return text ? Array.from(text)[0].toUpperCase() : "?";
}
