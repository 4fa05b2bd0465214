import { isToday } from "../../core/localDay";
import { renderServiceCounts, type RenderServiceCounts } from "../../providers/render/serviceState";
import { RESEND_NOT_DELIVERED } from "../../providers/resend/client";
import { isVercelBuilding } from "../../providers/vercel/client";

/**
 * Figures of the dashboard, computed from the shared provider lists. Every function takes the
 * current time so that the day windows are testable.
 */

export type SummaryStatus = "ok" | "warn" | "error" | "idle";

export interface SummaryDeployment {
  name: string;
  createdAt: number;
  readyState?: string;
}
export interface SummaryRenderService {
  id: string;
  suspended: string;
}
export interface SummaryEmail {
  created_at?: string;
  last_event?: string;
}
export interface SummaryKoyebService {
  status?: string;
}

export interface VercelSummary {
  /** Deployments of today, since local midnight, as the console counts them. */
  count: number;
  latest: SummaryDeployment | null;
  status: SummaryStatus;
  /** Deployments of each of the last eight days, today last. */
  perDay: number[];
}
export interface RenderSummary extends RenderServiceCounts {
  status: SummaryStatus;
}
export interface ResendSummary {
  sent: number;
  bounceRate: number;
  /** Today's e-mails that failed or were suppressed: not delivered, though no bounce. */
  undelivered: number;
  status: SummaryStatus;
}
export interface KoyebSummary {
  healthy: number;
  degraded: number;
  total: number;
  status: SummaryStatus;
}

export const DAY_MS = 86_400_000;

/**
 * Daily counts, the newest last: an age below 0 (a date in the future) or of `days` days or
 * more is skipped.
 */
export function dailyCounts(times: readonly number[], days: number, now: number): number[] {
  const counts = new Array<number>(days).fill(0);
  for (const time of times) {
    const age = now - time;
    if (!(age >= 0) || age >= days * DAY_MS) continue;
    counts[days - 1 - Math.floor(age / DAY_MS)] += 1;
  }
  return counts;
}

export function summarizeVercel(
  deployments: readonly SummaryDeployment[],
  configured: boolean,
  now: number,
): VercelSummary {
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

/** `failed`: the services whose newest deploy failed, as the console tells them. */
export function summarizeRender(
  services: readonly SummaryRenderService[],
  failed: ReadonlySet<string>,
  configured: boolean,
): RenderSummary {
  if (!configured) return { active: 0, suspended: 0, failed: 0, total: 0, status: "idle" };
  const counts = renderServiceCounts(services, failed);
  const status: SummaryStatus = counts.suspended > 0 || counts.failed > 0 ? "error" : counts.total === 0 ? "idle" : "ok";
  return { ...counts, status };
}

export function summarizeResend(emails: readonly SummaryEmail[], configured: boolean, now: number): ResendSummary {
  if (!configured) return { sent: 0, bounceRate: 0, undelivered: 0, status: "idle" };
  const today = emails.filter((e) => isToday(Date.parse(e.created_at ?? ""), now));
  const bounced = today.filter((e) => e.last_event === "bounced").length;
  const sent = today.length;
  const bounceRate = sent === 0 ? 0 : (bounced * 100) / sent;
  // The figure stays the bounce rate; mail that failed or was suppressed is news all the same.
  const undelivered = today.filter((e) => e.last_event !== "bounced" && RESEND_NOT_DELIVERED.includes(e.last_event ?? "")).length;
  return { sent, bounceRate, undelivered, status: bounceRate > 2 || undelivered > 0 ? "warn" : "ok" };
}

export function summarizeKoyeb(services: readonly SummaryKoyebService[], configured: boolean): KoyebSummary {
  if (!configured) return { healthy: 0, degraded: 0, total: 0, status: "idle" };
  const healthy = services.filter((s) => s.status === "HEALTHY").length;
  // A service in ERROR is neither healthy nor degraded: it only shows up in the event feed.
  const degraded = services.filter((s) => s.status === "DEGRADED" || s.status === "UNHEALTHY").length;
  const status: SummaryStatus = degraded > 0 ? "warn" : healthy === 0 ? "idle" : "ok";
  return { healthy, degraded, total: services.length, status };
}

export interface AlertBanner {
  message: string;
  detail: string;
  target: "render" | "vercel" | "resend";
}

/** The most urgent condition wins; at most one banner is shown. */
export function alertBanner(render: RenderSummary, vercel: VercelSummary, resend: ResendSummary): AlertBanner | null {
  if (render.suspended > 0) {
    return {
      message: `Render: ${render.suspended} servicio(s) suspendido(s)`,
      detail: "La cuota de horas del free tier puede estar agotada.",
      target: "render",
    };
  }
  if (render.failed > 0) {
    return {
      message: `Render: ${render.failed} deploy(s) fallido(s)`,
      detail: "Revisa los logs del último deploy de cada servicio.",
      target: "render",
    };
  }
  if (vercel.status === "error") {
    return {
      message: "Vercel: Deployment fallido detectado",
      detail: "Revisa los logs del último deployment.",
      target: "vercel",
    };
  }
  if (resend.bounceRate > 2) {
    return {
      message: `Resend: Bounce rate elevado (${resend.bounceRate.toFixed(1)}%)`,
      detail: "El límite de Resend es 4%. Actúa antes de que suspendan el servicio.",
      target: "resend",
    };
  }
  return null;
}

/** Deployments and e-mails together, on each of the last six days, today last. */
export function trafficHistogram(
  deployments: readonly SummaryDeployment[],
  emails: readonly SummaryEmail[],
  now: number,
): number[] {
  const times = [...deployments.map((d) => d.createdAt), ...emails.map((e) => Date.parse(e.created_at ?? ""))];
  return dailyCounts(times, 6, now);
}
