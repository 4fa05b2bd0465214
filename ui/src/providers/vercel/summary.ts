import { barsText, dayMarks } from "../../core/chartText";
import { isToday } from "../../core/localDay";
import { relativeTimeEs } from "../../core/timeTexts";
import { dailyCounts, DAY_MS, notConfigured, type CardSummary, type CardTexts, type SummaryStatus } from "../dashboard";
import { isVercelBuilding } from "./client";

export interface SummaryDeployment {
  name: string;
  createdAt: number;
  readyState?: string;
}

export interface VercelSummary {
  /** Deployments of today, since local midnight, as the console counts them. */
  count: number;
  latest: SummaryDeployment | null;
  status: SummaryStatus;
  /** Deployments of each of the last eight days, today last. */
  perDay: number[];
}

export function summarizeVercel(deployments: readonly SummaryDeployment[], configured: boolean, now: number): VercelSummary {
  if (!configured) return { count: 0, latest: null, status: "idle", perDay: new Array(8).fill(0) };
  // The status looks back a whole day: a failure at 23:55 is still news five minutes later.
  const recent = deployments.filter((d) => d.createdAt >= now - DAY_MS);
  const status: SummaryStatus = recent.some((d) => d.readyState === "ERROR")
    ? "error"
    : recent.some((d) => isVercelBuilding(d.readyState))
      ? "warn"
      : "ok";
  return {
    count: deployments.filter((d) => isToday(d.createdAt, now)).length,
    latest: deployments[0] ?? null,
    status,
    perDay: dailyCounts(
      deployments.map((d) => d.createdAt),
      8,
      now,
    ),
  };
}

export function vercelCard(s: VercelSummary, configured: boolean, now: number): CardTexts {
  if (!configured) return notConfigured("Add your Vercel API token to get started.");
  const labels: Record<SummaryStatus, string> = { ok: "Healthy", error: "Error", warn: "Building", idle: "Healthy" };
  return {
    statusLabel: labels[s.status],
    headline: `${s.count} deployments hoy`,
    line: s.latest ? `Último: ${s.latest.name} · ${relativeTimeEs(s.latest.createdAt, now)}` : "Sin deployments recientes",
    inError: false,
  };
}

/** The card's bars, in words: deployments on each day, today last. */
export const vercelBarsText = (perDay: readonly number[]): string => barsText("Deployments por día", dayMarks(perDay.length), perDay);

/** The card's whole summary: a failed deployment of the last day is the third most urgent banner. */
export function vercelCardSummary(deployments: readonly SummaryDeployment[], configured: boolean, now: number): CardSummary {
  const s = summarizeVercel(deployments, configured, now);
  return {
    status: s.status,
    texts: (at) => vercelCard(s, configured, at),
    corner: s.latest?.createdAt,
    picture: configured ? { kind: "days", perDay: s.perDay, label: vercelBarsText(s.perDay) } : undefined,
    banner:
      s.status === "error" ? { rank: 3, message: "Vercel: Deployment fallido detectado", detail: "Revisa los logs del último deployment." } : null,
    trafficTimes: deployments.map((d) => d.createdAt),
    totals: { activeDeployments: s.count },
  };
}
