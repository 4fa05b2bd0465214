import { ChartColumn, ChevronRight, Clock, List, RefreshCw, TriangleExclamationPoint } from "lucide-react";
import { AnimatePresence, motion } from "../../core/motion";
import { useEffect, useRef, useState } from "react";
import { useTokenAttention } from "../../alerting/tokenAttention";
import { useAppStore } from "../../core/appStore";
import { useProviderEventFeed } from "../../alerting/eventFeed";
import { followRoute } from "../../alerting/desktopNotifier";
import type { ProviderId } from "../../core/providers";
import { relativeTimeEs } from "../../core/timeTexts";
import { useFetchingHeld } from "../../core/fetchingHeld";
import { tint } from "../../core/tint";
import type { CardPicture, CardReading, CardSummary } from "../../providers/dashboard";
import { useInvalidate } from "../../providers/queries";
import {
  attended,
  barPercents,
  CARDS,
  fetched,
  firstCardFailure,
  missingNote,
  trafficBarColor,
  trafficBarsText,
  withoutData,
  type CardFailure,
  type CardShown,
} from "./cards";
import { useKeepShellSnapshot } from "./keepShellSnapshot";
import { recentRows, type EventRow } from "./recentRows";
import { DayBars, FillBar } from "./bars";
import { StatusCard } from "./StatusCard";
import { alertBanner, totalOf, trafficHistogram, type SummaryOf } from "./summaries";
import "./dashboard.css";

const BADGES: Record<EventRow["severity"], { text: string; color: string }> = {
  success: { text: "Success", color: "var(--ok)" },
  error: { text: "Alert", color: "var(--error)" },
  warning: { text: "Warning", color: "var(--warn-soft)" },
  info: { text: "Info", color: "var(--info)" },
  setup: { text: "Setup", color: "var(--neutral)" },
};

/** A feed row: a button to the item it tells of, plain text when it leads nowhere. */
function EventRowLine({ row }: { row: EventRow }) {
  const { text, color } = BADGES[row.severity];
  const { route } = row;
  const parts = (
    <>
      <span className="recent-events__time mono">{row.time}</span>
      <span className="recent-events__badge" style={{ color, borderColor: tint(color, 33) }}>
        {text}
      </span>
      <span className="recent-events__title">{row.title}</span>
    </>
  );
  if (route === null) return <div className="recent-events__row">{parts}</div>;
  return (
    <button type="button" className="recent-events__row recent-events__row--link" onClick={() => followRoute(useAppStore, route)}>
      {parts}
    </button>
  );
}

/** How often the clock's texts are read again when no fetch redraws the view. */
const CLOCK_TICK_MS = 30_000;

/**
 * Redraws on a light timer when what the view reads from the clock (`clockTexts`, one text of all
 * of it) would now read differently: "hace …" texts stay true between data refreshes, and a tick
 * that would change nothing costs no render.
 */
function useClockTick(periodMs: number, clockTexts: (now: number) => string): void {
  const [, setTick] = useState(0);
  const latest = useRef({ clockTexts, shown: "" });
  useEffect(() => {
    latest.current = { clockTexts, shown: clockTexts(Date.now()) };
  });
  useEffect(() => {
    const timer = setInterval(() => {
      const { clockTexts: read, shown } = latest.current;
      if (read(Date.now()) !== shown) setTick((tick) => tick + 1);
    }, periodMs);
    return () => clearInterval(timer);
  }, [periodMs]);
}

/** A text that reads the clock ("hace 7m"): it redraws itself, alone, when it would read differently. */
function ClockText({ read }: { read: (now: number) => string }) {
  useClockTick(CLOCK_TICK_MS, read);
  return <>{read(Date.now())}</>;
}

/** A card's look at `now`, its line a clock text: a stale card's "Datos de hace …" moves on its own. */
function cardProps(shownAt: (now: number) => CardShown, now: number) {
  const { status, texts } = shownAt(now);
  return { status, texts: { ...texts, line: <ClockText read={(at) => shownAt(at).texts.line} /> } };
}

/** The card's corner: how long ago its newest item came, a clock text. */
function cornerOf({ corner }: CardSummary) {
  return corner === undefined ? undefined : <ClockText read={(at) => relativeTimeEs(corner, at)} />;
}

const FRESH_MARK = "start:fresh";

const updatedText = (updatedAt: number, now: number) => (updatedAt ? relativeTimeEs(updatedAt, now) : "—");

/**
 * "Actualizado …" and the Refresh button: the only parts that follow the first card's fetch
 * state, so a poll that brings the same data draws the time it was fetched and nothing else.
 */
function DashboardFreshness({ onRefresh }: { onRefresh: () => void }) {
  const { dataUpdatedAt } = CARDS[0].card.useFetchState();
  const turning = useFetchingHeld([CARDS[0].provider]);
  // When this start's own data came in, after what the snapshot brought: bench/start_timeline.mjs reads it.
  useEffect(() => {
    if (dataUpdatedAt > performance.timeOrigin && performance.getEntriesByName(FRESH_MARK).length === 0) performance.mark(FRESH_MARK);
  }, [dataUpdatedAt]);
  return (
    <div className="dashboard__header-end">
      <span className="dashboard__updated">
        <Clock size={14} /> Actualizado <ClockText read={(at) => updatedText(dataUpdatedAt, at)} />
      </span>
      <button type="button" className="dashboard__refresh" onClick={onRefresh}>
        <RefreshCw size={14} className={turning ? "dashboard__spinning spin" : undefined} /> Refresh
      </button>
    </div>
  );
}

/** A card as one draw of the view shows it: its queries' reading, figures and failure. */
interface DrawnCard extends SummaryOf {
  accent: string;
  reading: CardReading;
  failed: CardFailure | null;
}

/** Every card's queries, in table order; the table never changes, so neither does the order of the hooks. */
function useCardReadings() {
  return CARDS.map(({ provider, card }) => ({ provider, accent: card.accent, reading: card.useReading() }));
}

/** Everything but the clock texts: what makes the whole view draw again when the clock moves. */
function figuresAt(cards: readonly { provider: ProviderId; reading: CardReading }[], at: number): string {
  const summaries = cards.map(({ provider, reading }) => ({ provider, summary: reading.summary(at) }));
  const figures = summaries.map(({ summary }) => {
    const { line: _line, ...texts } = summary.texts(at);
    return { ...summary, corner: undefined, texts };
  });
  return JSON.stringify([figures, trafficHistogram(summaries, at)]);
}

/** The card's chart, none while its figures would be made of nothing. */
function CardChart({ picture, accent }: { picture: CardPicture; accent: string }) {
  if (picture.kind === "days") return <DayBars perDay={picture.perDay} accent={accent} label={picture.label} />;
  return <FillBar percent={picture.percent} color={picture.alarm ? "var(--error)" : accent} label={picture.label} />;
}

export function DashboardView() {
  const attention = useTokenAttention((state) => state.attention);
  const setActiveView = useAppStore((state) => state.setActiveView);
  const tokens = useAppStore((state) => state.tokens);
  const invalidate = useInvalidate();
  const readings = useCardReadings();
  const { events } = useProviderEventFeed();

  const now = Date.now();
  const cards: DrawnCard[] = readings.map((card) => ({
    ...card,
    summary: card.reading.summary(now),
    failed: firstCardFailure(card.reading.queries),
  }));
  const banner = alertBanner(cards);
  const traffic = trafficHistogram(cards, now);
  // The counts by time (today's deployments and e-mails, the histograms); the "hace …" texts
  // are clock texts of their own.
  useClockTick(CLOCK_TICK_MS, (at) => figuresAt(readings, at));
  // What a card says of its figures, then of its query's failure, then of a refused token.
  const shownAt =
    ({ provider, summary, failed }: DrawnCard) =>
    (at: number): CardShown =>
      attended(fetched(provider, { status: summary.status, texts: summary.texts(at) }, failed, at), attention[provider]);
  // A figure over a provider that never loaded would count it as zero.
  const unknown = cards.filter(({ failed }) => withoutData(failed)).map(({ provider }) => provider);
  const missing = missingNote(unknown);

  useKeepShellSnapshot(cards.every(({ reading }) => !reading.loading));

  const failures = cards.flatMap(({ provider, failed }) => (failed === null ? [] : [{ provider, ...failed }]));
  const configured = Object.values(tokens).some((token) => token !== "");

  const refreshAll = () => void invalidate();
  // A card opens its provider's console; one without a token opens Settings, where it gets one.
  const openCard = (provider: ProviderId) => setActiveView(tokens[provider] !== "" ? provider : "settings");

  return (
    <div className="dashboard">
      <header className="dashboard__header">
        <div>
          <div className="dashboard__crumbs">
            Admin <ChevronRight size={12} /> <span className="dashboard__crumb-current">Dashboard</span>
          </div>
          <h1 className="dashboard__title" lang="en">System Overview</h1>
        </div>
        <DashboardFreshness onRefresh={refreshAll} />
      </header>

      <AnimatePresence initial={false}>
        {banner && (
          <motion.div
            key="banner"
            className="dashboard__banner-wrap"
            initial={{ height: 0, opacity: 0 }}
            animate={{ height: "auto", opacity: 1 }}
            exit={{ height: 0, opacity: 0 }}
          >
            <div className="dashboard__banner" role="alert">
              <TriangleExclamationPoint size={20} />
              <div className="dashboard__banner-text">
                <strong>{banner.message}</strong>
                <span>{banner.detail}</span>
              </div>
              <button type="button" onClick={() => setActiveView(banner.target)}>
                Ver ahora
              </button>
            </div>
          </motion.div>
        )}
      </AnimatePresence>

      <div className="dashboard__cards">
        {cards.map((card) => (
          <StatusCard
            key={card.provider}
            provider={card.provider}
            accent={card.accent}
            loading={card.reading.loading}
            {...cardProps(shownAt(card), now)}
            corner={cornerOf(card.summary)}
            picture={card.summary.picture && !withoutData(card.failed) && <CardChart picture={card.summary.picture} accent={card.accent} />}
            onOpen={() => openCard(card.provider)}
          />
        ))}
      </div>

      <div className="dashboard__bottom">
        <section className="dashboard-panel dashboard-panel--events">
          <header className="dashboard-panel__header">
            <span>
              <List size={16} /> Eventos recientes
            </span>
            <button type="button" className="dashboard-panel__link" onClick={() => setActiveView("notifications")}>
              Ver todos los logs
            </button>
          </header>
          <ul className="recent-events">
            {recentRows(events, failures, configured, now).map((row) => (
              <li key={row.key}>
                <EventRowLine row={row} />
              </li>
            ))}
          </ul>
        </section>
        <section className="dashboard-panel dashboard-panel--traffic">
          <header className="dashboard-panel__header">
            <span>
              <ChartColumn size={16} /> Traffic Insights
            </span>
          </header>
          <div className="traffic-bars" role="img" aria-label={trafficBarsText(traffic)}>
            {barPercents(traffic).map((height, i) => (
              <span
                key={i}
                className="traffic-bars__bar"
                style={{ height: `${height}%`, background: trafficBarColor(i, traffic.length) }}
              />
            ))}
          </div>
          <dl className="traffic-lines">
            <div>
              <dt>Deployments activos</dt>
              <dd className="mono">{totalOf(cards, "activeDeployments", unknown)}</dd>
            </div>
            <div>
              <dt>Servicios totales</dt>
              <dd className="mono">{totalOf(cards, "services", unknown)}</dd>
            </div>
            <div>
              <dt>Emails hoy</dt>
              <dd className="mono">{totalOf(cards, "emailsToday", unknown)}</dd>
            </div>
          </dl>
          {missing && <p className="traffic-note">{missing}</p>}
          <button type="button" className="dashboard-panel__refresh" onClick={refreshAll}>
            <RefreshCw size={14} /> Actualizar todo
          </button>
        </section>
      </div>
    </div>
  );
}
