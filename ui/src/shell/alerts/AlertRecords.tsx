import { useAppStore } from "../../core/appStore";
import { eventTimeOfDay } from "../../core/eventFeed";
import { alertRecordRows } from "./alertRecords";

/** The app's own alerts as they were announced, so a toast that went by can still be read. */
export function AlertRecords() {
  const records = useAppStore((state) => state.notifications);
  const rows = alertRecordRows(records);
  if (rows.length === 0) return null;
  return (
    <section className="active-alerts alert-records" aria-label="Historial de alertas">
      <header className="active-alerts__header alert-records__header">Historial de alertas</header>
      <ul>
        {rows.map((row) => (
          <li key={row.id} className="active-alert" data-severity={row.severity}>
            <span className="active-alert__dot" />
            <span className="active-alert__texts">
              <strong>{row.title}</strong>
              <span>{row.body}</span>
            </span>
            <span className="alert-records__time mono">{eventTimeOfDay(new Date(row.createdAt).toISOString())}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
