/**
 * What a provider's dashboard card is made of: the figures its queries give at a time, and
 * what they add to the dashboard's shared parts (the banner, the traffic bars, the totals).
 * The dashboard draws the cards in table order and knows no provider's figures itself.
 */

export type SummaryStatus = "ok" | "warn" | "error" | "idle";

/** What one status card says. */
export interface CardTexts {
  statusLabel: string;
  headline: string;
  line: string;
  /** Red border and headline. */
  inError: boolean;
}

/** The part of a query's result a card reads to tell its failure. */
export interface CardQuery {
  error: unknown;
  data: unknown;
  dataUpdatedAt: number;
  errorUpdatedAt: number;
}

/** The small chart under a card's texts: counts by day, or a share filled. */
export type CardPicture =
  | { kind: "days"; perDay: readonly number[]; label: string }
  | { kind: "fill"; percent: number; alarm: boolean; label: string };

/** The figures of the traffic panel a card adds to. */
export type DashboardTotal = "activeDeployments" | "services" | "emailsToday";

/** A condition worth the dashboard's one banner; the lowest rank of all cards is shown. */
export interface CardBanner {
  rank: number;
  message: string;
  detail: string;
}

export interface CardSummary {
  status: SummaryStatus;
  /** The card's texts at a time: a line may read the clock ("hace 5m"). */
  texts(now: number): CardTexts;
  /** When the newest item the card's corner tells of happened, epoch ms. */
  corner?: number;
  picture?: CardPicture;
  banner: CardBanner | null;
  /** Times of the items the traffic bars count, epoch ms. */
  trafficTimes: readonly number[];
  /** Every total the card adds to, zero while it has nothing. */
  totals: Partial<Record<DashboardTotal, number>>;
}

/** A card's queries as the dashboard reads them on one draw. */
export interface CardReading {
  loading: boolean;
  /** The queries its figures are made of; the first that fails is the card's failure. */
  queries: readonly CardQuery[];
  /** The figures at `now`; only the ones that count by day read it. */
  summary(now: number): CardSummary;
}

/** When the card's main listing was fetched and whether it is being fetched again. */
export interface FetchState {
  dataUpdatedAt: number;
  isFetching: boolean;
}

export interface DashboardCard {
  /** The colour of the card's edge and chart. */
  accent: string;
  useReading(): CardReading;
  /** A subscription of its own to the main listing's fetch state, for the header's freshness. */
  useFetchState(): FetchState;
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

/**
 * A card of a provider without a token: it asks for one, in the words of `line`. Nothing failed,
 * so it is drawn in neutral colours: a first start is not four errors.
 */
export function notConfigured(line: string): CardTexts {
  return { statusLabel: "Not configured", headline: "Connect in Settings", line, inError: false };
}
