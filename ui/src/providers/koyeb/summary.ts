import { notConfigured, type CardSummary, type CardTexts, type SummaryStatus } from "../dashboard";

export interface SummaryKoyebService {
  status?: string;
}

export interface KoyebSummary {
  healthy: number;
  degraded: number;
  total: number;
  status: SummaryStatus;
}

export function summarizeKoyeb(services: readonly SummaryKoyebService[], configured: boolean): KoyebSummary {
  if (!configured) return { healthy: 0, degraded: 0, total: 0, status: "idle" };
  const healthy = services.filter((s) => s.status === "HEALTHY").length;
  // A service in ERROR is neither healthy nor degraded: it only shows up in the event feed.
  const degraded = services.filter((s) => s.status === "DEGRADED" || s.status === "UNHEALTHY").length;
  const status: SummaryStatus = degraded > 0 ? "warn" : healthy === 0 ? "idle" : "ok";
  return { healthy, degraded, total: services.length, status };
}

export function koyebCard(s: KoyebSummary, configured: boolean): CardTexts {
  if (!configured) return notConfigured("Add your Koyeb API token to get started.");
  return {
    statusLabel: s.degraded > 0 ? "Warning" : s.healthy === 0 ? "Unknown" : "Healthy",
    headline: `${s.healthy} servicios healthy`,
    line: s.degraded > 0 ? `${s.degraded} servicio(s) degradado(s) o unhealthy` : "Todas las instancias operando con normalidad",
    inError: false,
  };
}

export function koyebCardSummary(services: readonly SummaryKoyebService[], configured: boolean): CardSummary {
  const s = summarizeKoyeb(services, configured);
  const texts = koyebCard(s, configured);
  return { status: s.status, texts: () => texts, banner: null, trafficTimes: [], totals: { services: s.total } };
}
