import { relativeTimeEs } from "../../core/timeTexts";
import type { KoyebSummary, RenderSummary, ResendSummary, SummaryStatus, VercelSummary } from "./summaries";

export type CardProvider = "vercel" | "render" | "resend" | "koyeb";

/** What one status card says; the picture is chosen by the component from the summary. */
export interface CardTexts {
  statusLabel: string;
  headline: string;
  line: string;
  /** Red border and headline. */
  inError: boolean;
}

const NOT_CONFIGURED_LINE: Record<CardProvider, string> = {
  vercel: "Add your Vercel API token to get started.",
  render: "Add your Render API key to get started.",
  resend: "Add your Resend API key to get started.",
  koyeb: "Add your Koyeb API token to get started.",
};

function notConfigured(provider: CardProvider): CardTexts {
  return {
    statusLabel: "Not configured",
    headline: "Connect in Settings",
    line: NOT_CONFIGURED_LINE[provider],
    inError: true,
  };
}

export function vercelCard(s: VercelSummary, configured: boolean, now: number): CardTexts {
  if (!configured) return notConfigured("vercel");
  const labels: Record<SummaryStatus, string> = { ok: "Healthy", error: "Error", warn: "Building", idle: "Healthy" };
  return {
    statusLabel: labels[s.status],
    headline: `${s.count} deployments hoy`,
    line: s.latest
      ? `Último: ${s.latest.name} · ${relativeTimeEs(s.latest.createdAt, now)}`
      : "Sin deployments recientes",
    inError: false,
  };
}

export function renderCard(s: RenderSummary, configured: boolean): CardTexts {
  if (!configured) return notConfigured("render");
  return {
    statusLabel: s.suspended > 0 ? "Suspended" : "Live",
    headline: `${s.active} / ${s.total} activos`,
    line:
      s.suspended > 0
        ? `${s.suspended} servicio(s) suspendido(s) por cuota`
        : "Todos los servicios operando correctamente",
    inError: s.status === "error",
  };
}

export function resendCard(s: ResendSummary, configured: boolean): CardTexts {
  if (!configured) return notConfigured("resend");
  return {
    statusLabel: s.bounceRate > 2 ? "Warning" : "Operational",
    headline: `${s.sent} emails enviados`,
    line:
      s.bounceRate > 0
        ? `Bounce rate: ${s.bounceRate.toFixed(1)}% · ${Math.max(0, 100 - s.sent)} créditos restantes`
        : "Sin rebotes detectados hoy",
    inError: false,
  };
}

export function koyebCard(s: KoyebSummary, configured: boolean): CardTexts {
  if (!configured) return notConfigured("koyeb");
  return {
    statusLabel: s.degraded > 0 ? "Warning" : s.healthy === 0 ? "Unknown" : "Healthy",
    headline: `${s.healthy} servicios healthy`,
    line:
      s.degraded > 0
        ? `${s.degraded} servicio(s) degradado(s) o unhealthy`
        : "Todas las instancias operando con normalidad",
    inError: false,
  };
}

/** Fill percentage of the Render bar; null when there is nothing to draw. */
export function renderBarPercent(s: RenderSummary): number | null {
  return s.total > 0 ? Math.round((s.active * 100) / s.total) : null;
}

/** Older bars fade; the newest is drawn in the full accent colour. */
export function vercelBarColor(accent: string, index: number, count: number): string {
  if (index === count - 1) return accent;
  const alpha = Math.round(20 + (index / count) * 60);
  return accent + alpha.toString(16).padStart(2, "0");
}

export function trafficBarColor(index: number, count: number): string {
  if (index === count - 1) return "#4ae176";
  return `rgba(74,225,118, ${(0.1 + 0.1 * index).toFixed(1)})`;
}

/** A refused token says nothing of the service: the card asks for the token instead of showing data. */
export function attended(status: SummaryStatus, texts: CardTexts, needsAttention: boolean): { status: SummaryStatus; texts: CardTexts } {
  if (!needsAttention) return { status, texts };
  return {
    status: "warn",
    texts: {
      statusLabel: "Token needs attention",
      headline: "Revisa el token",
      line: "El proveedor rechaza el token guardado; cámbialo en Ajustes.",
      inError: false,
    },
  };
}
