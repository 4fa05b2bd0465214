import { BellOff } from "lucide-react";
import { useSyncExternalStore } from "react";
import { sessionAlerts, type AlertBook } from "../../alerting/alertBook";
import { SNOOZE_CHOICES_MS } from "../../alerting/alertState";
import { eventTimeOfDay } from "../../alerting/eventFeed";
import { useWorkflowStore } from "../../topology/store";
import { activeAlertRows, snoozeText } from "./activeAlerts";

/** The nodes and providers down now, each with its snooze choices. */
export function ActiveAlerts({ book = sessionAlerts }: { book?: AlertBook }) {
  const active = useSyncExternalStore(book.subscribe, book.active);
  const workflows = useWorkflowStore((state) => state.workflows);
  // The book tells of every snooze, and of its end at the next check, so each render reads the clock anew.
  const rows = activeAlertRows(active, workflows, Date.now());
  if (rows.length === 0) return null;

  const snooze = (key: string, until: number) => book.snooze(key, until);

  return (
    <section className="active-alerts" aria-label="Alertas activas">
      <header className="active-alerts__header">Alertas activas</header>
      <ul>
        {rows.map((row) => (
          <li key={row.key} className="active-alert" data-alert={row.key}>
            <span className="active-alert__dot" />
            <span className="active-alert__texts">
              <strong>{row.name}</strong>
              <span>
                {row.detail}
                {row.snoozedUntil !== null && ` · Silenciada hasta ${eventTimeOfDay(new Date(row.snoozedUntil).toISOString())}`}
              </span>
            </span>
            {row.snoozedUntil === null ? (
              <span className="active-alert__snooze">
                <BellOff size={14} aria-hidden />
                {SNOOZE_CHOICES_MS.map((ms) => (
                  <button
                    key={ms}
                    type="button"
                    aria-label={`Silenciar ${row.name} ${snoozeText(ms)}`}
                    onClick={() => snooze(row.key, Date.now() + ms)}
                  >
                    {snoozeText(ms)}
                  </button>
                ))}
              </span>
            ) : (
              <button type="button" className="active-alert__resume" onClick={() => snooze(row.key, Date.now())}>
                Reactivar
              </button>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}
