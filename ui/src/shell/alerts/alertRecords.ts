import type { NotificationRecord, NotificationSeverity } from "../../core/appStore";

/** How many of the app's own alert records the alerts view lists. */
export const ALERT_RECORDS_SHOWN = 20;

export interface AlertRecordRow {
  id: string;
  severity: NotificationSeverity;
  title: string;
  body: string;
  createdAt: number;
}

/**
 * The records the alert state announced (downtime, recovery, token attention, threshold
 * crossings), newest first as the store keeps them. Quiet records are the per-check repeats of an alert already shown:
 * listing them would bury the announcements under one line per check.
 */
export function alertRecordRows(records: readonly NotificationRecord[], limit = ALERT_RECORDS_SHOWN): AlertRecordRow[] {
  return records
    .filter((record) => !record.quiet)
    .slice(0, limit)
    .map(({ id, severity, title, body, createdAt }) => ({ id, severity, title, body, createdAt }));
}
