import { ChartColumn, ChevronRight, Clock, List, RefreshCw, TriangleExclamationPoint } from "lucide-react";
import { AnimatePresence, motion } from "motion/react";
import { useEffect, useRef, useState } from "react";
import { useTokenAttention } from "../../alerting/tokenAttention";
import { useAppStore } from "../../core/appStore";
import { eventTimeOfDay, useProviderEventFeed, type EventSeverity, type ProviderEvent } from "../../alerting/eventFeed";
import { accentOf } from "../../core/providers";
import { relativeTimeEs } from "../../core/timeTexts";
import { SPINNER_DELAY_MS, useHeldFor } from "../../core/useHeldFor";
import {
  useInvalidate,
  useKoyebServices,
  useRenderServices,
  useRenderServicesDeploys,
  useResendEmails,
  useVercelDeployments,
} from "../../providers/queries";
import { failedServiceIds } from "../../providers/render/serviceState";
import {
  attended,
  barPercents,
  CARD_PROVIDERS,
  cardFailure,
  fetched,
  firstCardFailure,
  failureTitle,
  koyebCard,
  missingNote,
  renderBarPercent,
  renderBarText,
  renderCard,
  resendCard,
  trafficBarColor,
  trafficBarsText,
  vercelCard,
  withoutData,
  type CardFailure,
  type CardProvider,
  type CardShown,
} from "./cards";
import { useKeepShellSnapshot } from "./keepShellSnapshot";
import { FillBar, VercelBars } from "./bars";
import { StatusCard } from "./StatusCard";
import {
  alertBanner,
  summarizeKoyeb,
  summarizeRender,
  summarizeResend,
  summarizeVercel,
  trafficHistogram,
} from "./summaries";
import "./dashboard.css";

type BadgeSeverity = EventSeverity | "success";

const BADGES: Record<BadgeSeverity, { text: string; color: string }> = {
  success: { text: "Success", color: "#4ae176" },
  error: { text: "Alert", color: "#ffb4ab" },
  warning: { text: "Warning", color: "#fcd34d" },
  info: { text: "Info", color: "#bdc2ff" },
};

interface EventRow {
  key: string;
  time: string;
  severity: BadgeSeverity;
  title: string;
}

const RESTING_ROWS: EventRow[] = [
  { key: "start", time: "—", severity: "success", title: "Sistema iniciado correctamente" },
  { key: "watch", time: "—", severity: "info", title: "Todos los servicios en monitoreo activo" },
];

/**
 * The feed's rows: providers that cannot be read first, then the newest events. The resting rows
 * ("Todos los servicios en monitoreo activo") only while nothing failed and nothing happened.
 */
function recentRows(events: readonly ProviderEvent[], failures: Record<CardProvider, CardFailure | null>, now: number): EventRow[] {
  const failing: EventRow[] = CARD_PROVIDERS.flatMap((provider) => {
    const failed = failures[provider];
    if (failed === null) return [];
    const time = eventTimeOfDay(new Date(failed.failedAt).toISOString());
    return [{ key: `failure-${provider}`, time, severity: "error", title: failureTitle(provider, failed.failure, now) }];
  });
  if (failing.length === 0 && events.length === 0) return RESTING_ROWS;
  const rows = events.map((event) => ({
    key: event.id,
    time: eventTimeOfDay(event.timestamp),
    severity: event.severity,
    title: event.title,
  }));
  return [...failing, ...rows].slice(0, 5);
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

const NO_SERVICES: never[] = [];

const updatedText = (updatedAt: number, now: number) => (updatedAt ? relativeTimeEs(updatedAt, now) : "—");

/**
 * "Actualizado …" and the Refresh button: the only parts that follow the deployments' fetch
 * state, so a poll that brings the same data draws these and not the whole view.
 */
function DashboardFreshness({ onRefresh }: { onRefresh: () => void }) {
  const { dataUpdatedAt, isFetching } = useVercelDeployments();
  const turning = useHeldFor(isFetching, SPINNER_DELAY_MS);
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

export function DashboardView() {
  const tokens = useAppStore((state) => state.tokens);
  const attention = useTokenAttention((state) => state.attention);
  const setActiveView = useAppStore((state) => state.setActiveView);
  const invalidate = useInvalidate();
  const deployments = useVercelDeployments();
  const renderServices = useRenderServices();
  const renderServiceList = renderServices.data ?? NO_SERVICES;
  const renderDeploys = useRenderServicesDeploys(renderServiceList.map((service) => service.id));
  const emails = useResendEmails();
  const koyebServices = useKoyebServices();
  const { events } = useProviderEventFeed();

  const now = Date.now();
  const configured = {
    vercel: tokens.vercel !== "",
    render: tokens.render !== "",
    resend: tokens.resend !== "",
    koyeb: tokens.koyeb !== "",
  };
  const deploymentList = deployments.data ?? [];
  const emailList = emails.data ?? [];
  const vercel = summarizeVercel(deploymentList, configured.vercel, now);
  const render = summarizeRender(renderServiceList, failedServiceIds(renderDeploys.deploys), configured.render);
  const resend = summarizeResend(emailList, configured.resend, now);
  const koyeb = summarizeKoyeb(koyebServices.data ?? [], configured.koyeb);
  const banner = alertBanner(render, vercel, resend);
  const traffic = trafficHistogram(deploymentList, emailList, now);
  const renderPercent = renderBarPercent(render);
  // The counts by time (today's deployments and e-mails, the histograms); the "hace …" texts
  // are clock texts of their own.
  useClockTick(CLOCK_TICK_MS, (at) =>
    JSON.stringify([
      summarizeVercel(deploymentList, configured.vercel, at),
      summarizeResend(emailList, configured.resend, at),
      trafficHistogram(deploymentList, emailList, at),
    ]),
  );
  const failures: Record<CardProvider, CardFailure | null> = {
    vercel: cardFailure(deployments),
    // The card's figures need every service's deploys too: they tell which services failed.
    render: cardFailure(renderServices) ?? firstCardFailure(renderDeploys.failures),
    resend: cardFailure(emails),
    koyeb: cardFailure(koyebServices),
  };
  // What a card says of its figures, then of its query's failure, then of a refused token.
  const shownAt = (provider: CardProvider, figures: (at: number) => CardShown) => (at: number) =>
    attended(fetched(provider, figures(at), failures[provider], at), attention[provider]);
  const cards = {
    vercel: shownAt("vercel", (at) => ({ status: vercel.status, texts: vercelCard(vercel, configured.vercel, at) })),
    render: shownAt("render", () => ({ status: render.status, texts: renderCard(render, configured.render) })),
    resend: shownAt("resend", () => ({ status: resend.status, texts: resendCard(resend, configured.resend) })),
    koyeb: shownAt("koyeb", () => ({ status: koyeb.status, texts: koyebCard(koyeb, configured.koyeb) })),
  };
  const latest = configured.vercel ? vercel.latest : null;
  // A figure over a provider that never loaded would count it as zero.
  const unknown = CARD_PROVIDERS.filter((provider) => withoutData(failures[provider]));
  const figure = (value: number, needs: readonly CardProvider[]) => (needs.some((p) => unknown.includes(p)) ? "—" : value);
  const missing = missingNote(unknown);

  const renderLoading = renderServices.isLoading || renderDeploys.isLoading;
  useKeepShellSnapshot(!deployments.isLoading && !renderLoading && !emails.isLoading && !koyebServices.isLoading);

  const refreshAll = () => void invalidate();
  const openSettings = () => setActiveView("settings");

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
        <StatusCard
          provider="vercel"
          accent="#4ae176"
          loading={deployments.isLoading}
          {...cardProps(cards.vercel, now)}
          corner={latest ? <ClockText read={(at) => relativeTimeEs(latest.createdAt, at)} /> : undefined}
          picture={configured.vercel && !withoutData(failures.vercel) && <VercelBars perDay={vercel.perDay} accent="#4ae176" />}
          onOpen={openSettings}
        />
        <StatusCard
          provider="render"
          accent={accentOf("render")}
          loading={renderLoading}
          {...cardProps(cards.render, now)}
          picture={
            configured.render &&
            renderPercent !== null && (
              <FillBar
                percent={renderPercent}
                color={render.status === "error" ? "#ffb4ab" : accentOf("render")}
                label={renderBarText(render)}
              />
            )
          }
          onOpen={openSettings}
        />
        <StatusCard
          provider="resend"
          accent={accentOf("resend")}
          loading={emails.isLoading}
          {...cardProps(cards.resend, now)}
          onOpen={openSettings}
        />
        <StatusCard
          provider="koyeb"
          accent={accentOf("koyeb")}
          loading={koyebServices.isLoading}
          {...cardProps(cards.koyeb, now)}
          onOpen={openSettings}
        />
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
            {recentRows(events, failures, now).map((row) => (
              <li key={row.key} className="recent-events__row">
                <span className="recent-events__time mono">{row.time}</span>
                <span
                  className="recent-events__badge"
                  style={{ color: BADGES[row.severity].color, borderColor: `${BADGES[row.severity].color}55` }}
                >
                  {BADGES[row.severity].text}
                </span>
                <span className="recent-events__title">{row.title}</span>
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
              <dd className="mono">{figure(vercel.count + render.active, ["vercel", "render"])}</dd>
            </div>
            <div>
              <dt>Servicios totales</dt>
              <dd className="mono">{figure(render.total + koyeb.total, ["render", "koyeb"])}</dd>
            </div>
            <div>
              <dt>Emails hoy</dt>
              <dd className="mono">{figure(resend.sent, ["resend"])}</dd>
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
