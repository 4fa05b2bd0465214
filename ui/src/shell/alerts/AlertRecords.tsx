import { useEffect } from "react";
import { unreadCount, useAppStore } from "../../core/appStore";
import { openTarget } from "../../alerting/desktopNotifier";
import { momentText } from "../../core/timeTexts";
import { alertRecordRows } from "./alertRecords";

/** The alerts view's id: the list is on screen while it is the active view, not while it fades out. */
const ALERTS_VIEW = "notifications";

/**
 * Whatever this list shows has been seen: the records are marked read while it is on screen in a
 * shown window, those that arrive meanwhile too. A window hidden in the tray shows nothing, so
 * what arrives then stays unread until it is shown again.
 */
function useReadWhileShown(unread: number): void {
  const markAllRead = useAppStore((state) => state.markAllRead);
  const onScreen = useAppStore((state) => state.activeView === ALERTS_VIEW);
  useEffect(() => {
    if (!onScreen || unread === 0) return;
    const markIfShown = () => {
      if (document.visibilityState === "visible") markAllRead();
    };
    markIfShown();
    document.addEventListener("visibilitychange", markIfShown);
    return () => document.removeEventListener("visibilitychange", markIfShown);
  }, [onScreen, unread, markAllRead]);
}

/** The app's own alerts as they were announced, so a toast that went by can still be read. */
export function AlertRecords() {
  const records = useAppStore((state) => state.notifications);
  const rows = alertRecordRows(records);
  const now = Date.now();
  useReadWhileShown(unreadCount(records));
  if (rows.length === 0) return null;
  return (
    <section className="active-alerts alert-records" aria-label="Historial de alertas">
      <header className="active-alerts__header alert-records__header">Historial de alertas</header>
      <ul className="alert-records__list" tabIndex={0}>
        {rows.map((row) => {
          const { target } = row;
          const parts = (
            <>
              <span className="active-alert__dot" />
              <span className="active-alert__texts">
                <strong>{row.title}</strong>
                <span>{row.body}</span>
              </span>
              <span className="alert-records__time mono">{momentText(row.createdAt, now)}</span>
            </>
          );
          return (
            <li key={row.id} className="active-alert" data-severity={row.severity}>
              {target === null ? (
                parts
              ) : (
                <button type="button" className="alert-records__open" onClick={() => openTarget(useAppStore, target)}>
                  {parts}
                </button>
              )}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
