import { ChevronRight, Cloud, Cpu, GitBranch, Mail, Search, SquareTerminal, Trash } from "lucide-react";
import { motion } from "../../core/motion";
import { useMemo, useState } from "react";
import { consoleTarget } from "../../alerting/desktopNotify";
import { openTarget } from "../../alerting/desktopNotifier";
import {
  useProviderEventFeed,
  type EventSeverity,
  type EventSource,
  type ProviderEvent,
} from "../../alerting/eventFeed";
import { useAppStore } from "../../core/appStore";
import { momentText } from "../../core/timeTexts";
import { tint } from "../../core/tint";
import { ActiveAlerts } from "./ActiveAlerts";
import { AlertRecords } from "./AlertRecords";
import { DomainsSection } from "./DomainsSection";
import { FilterSelect } from "./FilterSelect";
import { IncidentLog } from "./IncidentLog";
import { emptyListText, SOURCE_LABELS, titleSubject, visibleEvents } from "./alertFilters";
import "./alerts.css";

const SOURCE_ICONS: Record<EventSource, { Icon: typeof Cloud; color: string }> = {
  vercel: { Icon: Cloud, color: "var(--neutral)" },
  render: { Icon: Cpu, color: "var(--warn)" },
  resend: { Icon: Mail, color: "var(--info)" },
  koyeb: { Icon: SquareTerminal, color: "var(--error)" },
  github: { Icon: GitBranch, color: "var(--text-muted)" },
};

const SEVERITY_BADGES: Record<EventSeverity, { text: string; color: string }> = {
  info: { text: "INFO", color: "var(--ok)" },
  warning: { text: "WARNING", color: "var(--warn)" },
  error: { text: "ERROR", color: "var(--error)" },
};

const PROVIDER_OPTIONS: [string, string][] = [
  ["all", "All Services"],
  ...(Object.entries(SOURCE_LABELS) as [string, string][]),
];

const SEVERITY_OPTIONS: [string, string][] = [
  ["all", "All Severities"],
  ["error", "Error"],
  ["warning", "Warning"],
  ["info", "Info"],
];

const COUNT_PILLS: { severity: EventSeverity; word: string; color: string }[] = [
  { severity: "info", word: "Info", color: "var(--ok)" },
  { severity: "warning", word: "Warning", color: "var(--warn)" },
  { severity: "error", word: "Critical", color: "var(--error)" },
];

function SeverityBadge({ severity }: { severity: EventSeverity }) {
  const { text, color } = SEVERITY_BADGES[severity];
  return (
    <span className="severity-badge" style={{ color, background: tint(color, 8), borderColor: tint(color, 19) }}>
      {text}
    </span>
  );
}

/** An event of the feed; a click opens its item in its provider's console. */
function EventRow({ event, index, now }: { event: ProviderEvent; index: number; now: number }) {
  const { Icon, color } = SOURCE_ICONS[event.source];
  return (
    <motion.li initial={{ opacity: 0, x: -8 }} animate={{ opacity: 1, x: 0 }} transition={{ delay: index * 0.025 }}>
      <button
        type="button"
        className={`alert-row${event.severity === "error" ? " alert-row--error" : ""}`}
        data-event={event.id}
        onClick={() => openTarget(useAppStore, consoleTarget(event.source, event.item))}
      >
      <span className="alert-row__time mono">{momentText(event.timestamp, now)}</span>
      <span className="alert-row__icon">
        <Icon size={18} style={{ color }} />
      </span>
      <span className="alert-row__texts">
        <span className="alert-row__title">
          <strong>{SOURCE_LABELS[event.source]}</strong> — {titleSubject(event.title)}
        </span>
        <span className="alert-row__description">{event.description}</span>
      </span>
      <SeverityBadge severity={event.severity} />
      </button>
    </motion.li>
  );
}

export function AlertsView() {
  const { events, stats } = useProviderEventFeed();
  const [search, setSearch] = useState("");
  const [provider, setProvider] = useState<EventSource | "all">("all");
  const [severity, setSeverity] = useState<EventSeverity | "all">("all");
  const [cleared, setCleared] = useState<ReadonlySet<string> | null>(null);

  const visible = useMemo(
    () => visibleEvents(events, { search, provider, severity, cleared: cleared ?? new Set() }),
    [events, search, provider, severity, cleared],
  );
  // The view redraws with the feed; a date that turns "yesterday" at midnight waits for the next poll.
  const now = Date.now();
  const clearAll = () => setCleared(new Set(events.map((event) => event.id)));

  return (
    <div className="alerts">
      <header className="alerts__header">
        <div className="alerts__crumbs">
          Infrastructure Monitoring <ChevronRight size={12} /> <span>Notifications</span>
        </div>
        <label className="alerts__search">
          <Search size={14} />
          <input
            value={search}
            placeholder="Filter events..."
            aria-label="Filtrar eventos"
            onChange={(event) => setSearch(event.target.value)}
          />
        </label>
        <button type="button" className="alerts__clear" onClick={clearAll}>
          <Trash size={14} /> Clear history
        </button>
      </header>

      <div className="alerts__intro">
        <div lang="en">
          <h1>Notifications History</h1>
          <p>Real-time log of cross-platform deployment and infrastructure events.</p>
        </div>
        <div className="alerts__counts">
          {COUNT_PILLS.map(({ severity: key, word, color }) => (
            <span key={key} className="count-pill" data-severity={key}>
              <span className="count-pill__dot" style={{ background: color }} />
              <span className="mono">{stats[key]}</span> {word}
            </span>
          ))}
        </div>
      </div>

      <ActiveAlerts />
      <AlertRecords />
      <IncidentLog />
      <DomainsSection />

      <section className="alerts-feed">
        <header className="alerts-feed__header">
          <span>Chronological Feed</span>
          <span className="alerts-feed__filters">
            <FilterSelect
              label="Provider"
              value={provider}
              options={PROVIDER_OPTIONS}
              onChange={(value) => setProvider(value as EventSource | "all")}
            />
            <FilterSelect
              label="Severity"
              value={severity}
              options={SEVERITY_OPTIONS}
              onChange={(value) => setSeverity(value as EventSeverity | "all")}
            />
          </span>
        </header>
        {visible.length === 0 ? (
          <p className="alerts-feed__empty" lang="en">{emptyListText(cleared !== null)}</p>
        ) : (
          <ul className="alerts-feed__list">
            {visible.map((event, index) => (
              <EventRow key={event.id} event={event} index={index} now={now} />
            ))}
          </ul>
        )}
        {visible.length > 0 && cleared === null && (
          <button type="button" className="alerts-feed__clear-all" onClick={clearAll}>
            Clear all events
          </button>
        )}
      </section>
    </div>
  );
}
