import type { ProviderId } from "../../core/providers";
import { dailyCounts, type CardSummary, type DashboardTotal } from "../../providers/dashboard";

/**
 * The dashboard's parts made of every card at once: the one banner, the traffic bars and the
 * totals. Each card's summary says what it adds; every function takes the time it reads.
 */

/** A card's summary, with the provider whose card it is. */
export interface SummaryOf {
  provider: ProviderId;
  summary: CardSummary;
}

export interface AlertBanner {
  message: string;
  detail: string;
  /** The console the banner's button opens. */
  target: ProviderId;
}

/** The most urgent condition of all cards wins; at most one banner is shown. */
export function alertBanner(cards: readonly SummaryOf[]): AlertBanner | null {
  let shown: AlertBanner | null = null;
  let rank = Infinity;
  for (const { provider, summary } of cards) {
    const banner = summary.banner;
    if (banner === null || banner.rank >= rank) continue;
    rank = banner.rank;
    shown = { message: banner.message, detail: banner.detail, target: provider };
  }
  return shown;
}

/** Every card's counted items together, on each of the last six days, today last. */
export function trafficHistogram(cards: readonly SummaryOf[], now: number): number[] {
  return dailyCounts(
    cards.flatMap(({ summary }) => summary.trafficTimes),
    6,
    now,
  );
}

/**
 * A total of the traffic panel, or "—" when a card that adds to it never loaded: its share
 * would count as zero.
 */
export function totalOf(cards: readonly SummaryOf[], total: DashboardTotal, unknown: readonly ProviderId[]): number | "—" {
  const adding = cards.filter(({ summary }) => summary.totals[total] !== undefined);
  if (adding.some(({ provider }) => unknown.includes(provider))) return "—";
  return adding.reduce((sum, { summary }) => sum + summary.totals[total]!, 0);
}
