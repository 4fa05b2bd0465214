import { barsText, dayMarks } from "../../core/chartText";
import { PROVIDER_BY_ID } from "../../core/providers";
import { relativeTimeEs } from "../../core/timeTexts";
import { failureOf, type Failure } from "../../providers/failure";
import { errorPanelTitle, failureReason } from "../../providers/failureText";
import type { KoyebSummary, RenderSummary, ResendSummary, SummaryStatus, VercelSummary } from "./summaries";

export type CardProvider = "vercel" | "render" | "resend" | "koyeb";

/** The cards, in their order on the dashboard. */
export const CARD_PROVIDERS: readonly CardProvider[] = ["vercel", "render", "resend", "koyeb"];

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

/** A failed deploy first, as the console's badge and rows put it; then suspensions. */
export function renderCard(s: RenderSummary, configured: boolean): CardTexts {
  if (!configured) return notConfigured("render");
  const troubles = [
    s.failed > 0 ? `${s.failed} servicio(s) con el último deploy fallido` : null,
    s.suspended > 0 ? `${s.suspended} servicio(s) suspendido(s) por cuota` : null,
  ].filter((line) => line !== null);
  return {
    statusLabel: s.failed > 0 ? "Failed" : s.suspended > 0 ? "Suspended" : "Live",
    headline: `${s.active} / ${s.total} activos`,
    line: troubles.length > 0 ? troubles.join(" · ") : "Todos los servicios operando correctamente",
    inError: s.status === "error",
  };
}

function resendLine(s: ResendSummary): string {
  const bounces = s.bounceRate > 0 ? `Bounce rate: ${s.bounceRate.toFixed(1)}% · ${Math.max(0, 100 - s.sent)} créditos restantes` : "Sin rebotes detectados hoy";
  return s.undelivered > 0 ? `${bounces} · ${s.undelivered} sin entregar` : bounces;
}

export function resendCard(s: ResendSummary, configured: boolean): CardTexts {
  if (!configured) return notConfigured("resend");
  return {
    statusLabel: s.status === "warn" ? "Warning" : "Operational",
    headline: `${s.sent} emails enviados`,
    line: resendLine(s),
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

/** What the Render bar shows, in words. */
export const renderBarText = (s: RenderSummary): string => `${s.active} de ${s.total} servicios activos`;

/** Bar heights in percent of the tallest bar; all 0 when every count is. */
export function barPercents(counts: readonly number[]): number[] {
  const largest = Math.max(1, ...counts);
  return counts.map((count) => Math.round((count * 100) / largest));
}

/** The Vercel card's bars, in words: deployments on each day, today last. */
export const vercelBarsText = (perDay: readonly number[]): string =>
  barsText("Deployments por día", dayMarks(perDay.length), perDay);

/** The traffic panel's bars, in words. */
export const trafficBarsText = (perDay: readonly number[]): string =>
  barsText("Deployments y emails por día", dayMarks(perDay.length), perDay);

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

/** A card's status dot and texts. */
export interface CardShown {
  status: SummaryStatus;
  texts: CardTexts;
}

/** A card's query whose last fetch failed: whether it had data before, and since when. */
export interface CardFailure {
  failure: Failure;
  hasData: boolean;
  /** When the data on the card was fetched, and when the failure came, epoch ms. */
  dataAt: number;
  failedAt: number;
}

/** The part of a query's result a card reads to tell its failure. */
export interface CardQuery {
  error: unknown;
  data: unknown;
  dataUpdatedAt: number;
  errorUpdatedAt: number;
}

/**
 * The query's failure, or null while its last fetch went well (or was given up on purpose). The
 * times are read only of a failing query: reading them subscribes the view to them, and a poll
 * that brings the same data would then draw the whole dashboard again.
 */
export function cardFailure(query: CardQuery): CardFailure | null {
  if (query.error === null || query.error === undefined) return null;
  const failure = failureOf(query.error);
  if (failure.kind === "cancelled") return null;
  return { failure, hasData: query.data !== undefined, dataAt: query.dataUpdatedAt, failedAt: query.errorUpdatedAt };
}

/** The first failure of several queries a card's figures are made of. */
export function firstCardFailure(queries: readonly CardQuery[]): CardFailure | null {
  for (const query of queries) {
    const failed = cardFailure(query);
    if (failed !== null) return failed;
  }
  return null;
}

/** The card's figures would be made of nothing: its query failed before it ever loaded. */
export const withoutData = (failed: CardFailure | null): boolean => failed !== null && !failed.hasData;

/**
 * A card whose query failed says so in the card's own room: with nothing loaded, the failure in
 * place of figures that would read as an account without activity; over earlier data, the data
 * with since when it stands and why it was not renewed, instead of a line saying all is well.
 */
export function fetched(provider: CardProvider, shown: CardShown, failed: CardFailure | null, now: number): CardShown {
  if (failed === null) return shown;
  const reason = failureReason(provider, failed.failure, now);
  if (!failed.hasData) {
    return { status: "error", texts: { statusLabel: "Unavailable", headline: "No se pudo conectar", line: reason, inError: true } };
  }
  return {
    status: "warn",
    texts: { ...shown.texts, statusLabel: "Stale data", line: `Datos de ${relativeTimeEs(failed.dataAt, now)} · ${reason}` },
  };
}

/** The feed's line for a provider whose query is failing, as the consoles' notice words it. */
export function failureTitle(provider: CardProvider, failure: Failure, now: number): string {
  return `${errorPanelTitle(provider)}. ${failureReason(provider, failure, now)}`;
}

/** "Sin datos de Vercel y Render.": the providers whose figures the traffic panel lacks. */
export function missingNote(providers: readonly CardProvider[]): string | null {
  if (providers.length === 0) return null;
  const labels = providers.map((provider) => PROVIDER_BY_ID[provider].label);
  const names = labels.length === 1 ? labels[0] : `${labels.slice(0, -1).join(", ")} y ${labels.at(-1)}`;
  return `Sin datos de ${names}.`;
}

/** A refused token says nothing of the service: the card asks for the token instead of showing data. */
export function attended({ status, texts }: CardShown, needsAttention: boolean): CardShown {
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
