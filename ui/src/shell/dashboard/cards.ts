import { barsText, dayMarks } from "../../core/chartText";
import { PROVIDER_BY_ID, type ProviderId } from "../../core/providers";
import { tint } from "../../core/tint";
import { relativeTimeEs } from "../../core/timeTexts";
import { failureOf, type Failure } from "../../providers/failure";
import { errorPanelTitle, failureReason } from "../../providers/failureText";
import type { CardQuery, CardTexts, DashboardCard, SummaryStatus } from "../../providers/dashboard";
import { PROVIDER_TABLE } from "../../providers/table";

/** A provider that has a card, with its card's part of the descriptor. */
export interface CardEntry {
  provider: ProviderId;
  card: DashboardCard;
}

/** The cards, in their order on the dashboard: the table's. */
export const CARDS: readonly CardEntry[] = PROVIDER_TABLE.flatMap(({ id, dashboard }) => (dashboard ? [{ provider: id, card: dashboard }] : []));

/** Bar heights in percent of the tallest bar; all 0 when every count is. */
export function barPercents(counts: readonly number[]): number[] {
  const largest = Math.max(1, ...counts);
  return counts.map((count) => Math.round((count * 100) / largest));
}

/** The traffic panel's bars, in words. */
export const trafficBarsText = (perDay: readonly number[]): string =>
  barsText("Deployments y emails por día", dayMarks(perDay.length), perDay);

/** Older bars of a card's days fade; the newest is drawn in the full accent colour. */
export function dayBarColor(accent: string, index: number, count: number): string {
  if (index === count - 1) return accent;
  return tint(accent, Math.round(8 + (index / count) * 24));
}

export function trafficBarColor(index: number, count: number): string {
  if (index === count - 1) return "var(--ok)";
  return tint("var(--ok)", 10 + 10 * index);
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
export function fetched(provider: ProviderId, shown: CardShown, failed: CardFailure | null, now: number): CardShown {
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
export function failureTitle(provider: ProviderId, failure: Failure, now: number): string {
  return `${errorPanelTitle(provider)}. ${failureReason(provider, failure, now)}`;
}

/** "Sin datos de Vercel y Render.": the providers whose figures the traffic panel lacks. */
export function missingNote(providers: readonly ProviderId[]): string | null {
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
