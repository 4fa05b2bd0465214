import { useMemo } from "react";
import { useKoyebServices, useRenderServices, useRenderServicesDeploys, useResendEmails, useVercelDeployments } from "../providers/queries";
import { isRenderDeployFailed, type RenderDeploy } from "../providers/render/client";
import { latestDeploys } from "../providers/render/serviceState";
import { dateFormatter } from "../core/timeTexts";

/**
 * The provider event feed: a short, uniform list of noteworthy events derived afresh from the
 * latest provider lists. It is not a history; an event lives exactly as long as its condition
 * holds in the fetched data.
 */

export type EventSource = "vercel" | "render" | "resend" | "koyeb";
export type EventSeverity = "info" | "warning" | "error";

export interface ProviderEvent {
  id: string;
  timestamp: string;
  source: EventSource;
  severity: EventSeverity;
  title: string;
  description: string;
}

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

/** Only the fields the feed reads; the clients' full records fit these shapes. */
export interface FeedDeployment {
  uid: string;
  name: string;
  createdAt: number;
  readyState?: string;
}
export type FeedRenderDeploy = Pick<RenderDeploy, "id" | "serviceId" | "state" | "status" | "createdAt" | "finishedAt">;
export interface FeedRenderService {
  id: string;
  name: string;
  suspended?: string;
  updatedAt?: string;
  /** The service's newest deploy, once its deploys were read. */
  latestDeploy?: FeedRenderDeploy;
}
export interface FeedEmail {
  id: string;
  to?: string[] | string;
  subject?: string;
  created_at?: string;
  last_event?: string;
}
export interface FeedKoyebService {
  id: string;
  name: string;
  app_id?: string;
  status?: string;
  updated_at?: string;
}

export interface FeedInputs {
  deployments: readonly FeedDeployment[];
  renderServices: readonly FeedRenderService[];
  emails: readonly FeedEmail[];
  koyebServices: readonly FeedKoyebService[];
}

export const FEED_LIMIT = 50;

function isoFromMillis(ms: number): string {
  const date = new Date(ms);
  return Number.isNaN(date.getTime()) ? String(ms) : date.toISOString();
}

/** A single address given as text stands for itself; a list is joined for reading. */
export function recipientsText(to: FeedEmail["to"]): string {
  if (Array.isArray(to)) return to.join(", ");
  return to ?? "";
}

function vercelEvent(d: FeedDeployment): ProviderEvent | null {
  const base = { timestamp: isoFromMillis(d.createdAt), source: "vercel" as const };
  if (d.readyState === "ERROR") {
    return {
      ...base,
      id: `vercel-err-${d.uid}`,
      severity: "error",
      title: `Vercel — ${d.name} deployment failed`,
      description: `Deployment ${d.uid} failed with state ERROR.`,
    };
  }
  if (d.readyState === "READY") {
    return {
      ...base,
      id: `vercel-ok-${d.uid}`,
      severity: "info",
      title: `Vercel — ${d.name} deployed successfully`,
      description: `Deployment ${d.uid} is now READY.`,
    };
  }
  return null;
}

/** The services with their newest deploys, which tell the feed of a failed one. */
export function withLatestDeploys<S extends FeedRenderService>(services: readonly S[], deploys: readonly FeedRenderDeploy[]): S[] {
  const latest = latestDeploys(deploys);
  return services.map((s) => ({ ...s, latestDeploy: latest.get(s.id) }));
}

// A failed newest deploy is told before a suspension, as the Render console puts the service.
function renderEvent(s: FeedRenderService): ProviderEvent | null {
  const deploy = s.latestDeploy;
  if (deploy !== undefined && isRenderDeployFailed(deploy)) {
    return {
      id: `render-fail-${deploy.id}`,
      timestamp: deploy.finishedAt ?? deploy.createdAt ?? "",
      source: "render",
      severity: "error",
      title: `Render — ${s.name} deploy failed`,
      description: `Deploy ${deploy.id}, the latest of ${s.name}, failed${deploy.status ? ` with status ${deploy.status}` : ""}.`,
    };
  }
  if (s.suspended !== "suspended") return null;
  return {
    id: `render-sus-${s.id}`,
    timestamp: s.updatedAt ?? "",
    source: "render",
    severity: "warning",
    title: `Render — ${s.name} suspended`,
    description: `Service ${s.name} is suspended. Free tier hours may be exhausted.`,
  };
}

/** The e-mails that did not reach their recipient, each with its event's words. */
const DELIVERY_PROBLEMS: Record<string, { key: string; title: string; outcome: string }> = {
  bounced: { key: "bounce", title: "Email bounced", outcome: "bounced" },
  failed: { key: "failed", title: "Email failed", outcome: "could not be sent" },
  suppressed: { key: "suppressed", title: "Email suppressed", outcome: "was not sent: the address is on the suppression list" },
};

function resendEvent(e: FeedEmail): ProviderEvent | null {
  const problem = Object.hasOwn(DELIVERY_PROBLEMS, e.last_event ?? "") ? DELIVERY_PROBLEMS[e.last_event!] : null;
  if (problem === null) return null;
  return {
    id: `resend-${problem.key}-${e.id}`,
    timestamp: e.created_at ?? "",
    source: "resend",
    severity: "warning",
    title: `Resend — ${problem.title}`,
    description: `Email to ${recipientsText(e.to)} ${problem.outcome}. Subject: ${e.subject ?? ""}`,
  };
}

function koyebEvent(s: FeedKoyebService): ProviderEvent | null {
  const timestamp = s.updated_at ?? "";
  if (s.status === "UNHEALTHY" || s.status === "ERROR") {
    return {
      id: `koyeb-err-${s.id}`,
      timestamp,
      source: "koyeb",
      severity: "error",
      title: `Koyeb — ${s.name} is ${s.status}`,
      description: `Service ${s.name} in app ${s.app_id ?? ""} has status ${s.status}.`,
    };
  }
  if (s.status === "DEGRADED") {
    return {
      id: `koyeb-deg-${s.id}`,
      timestamp,
      source: "koyeb",
      severity: "warning",
      title: `Koyeb — ${s.name} degraded`,
      description: `Service ${s.name} is in DEGRADED state.`,
    };
  }
  return null;
}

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
  const derived = [
    ...collect(inputs.deployments, vercelEvent),
    ...collect(inputs.renderServices, renderEvent),
    ...collect(inputs.emails, resendEvent),
    ...collect(inputs.koyebServices, koyebEvent),
  ];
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
  const deployments = useVercelDeployments(20).data ?? NO_ITEMS;
  const services = useRenderServices().data ?? NO_ITEMS;
  const renderDeploys = useRenderServicesDeploys(services.map((service) => service.id)).deploys;
  const emails = useResendEmails(20).data ?? NO_ITEMS;
  const koyebServices = useKoyebServices().data ?? NO_ITEMS;
  return useMemo(
    () => deriveEventFeed({ deployments, renderServices: withLatestDeploys(services, renderDeploys), emails, koyebServices }),
    [deployments, services, renderDeploys, emails, koyebServices],
  );
}
