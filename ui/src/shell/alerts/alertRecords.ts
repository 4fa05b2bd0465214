import type { NotificationRecord, NotificationSeverity } from "../../core/appStore";

export interface AlertRecordRow {
  id: string;
  severity: NotificationSeverity;
  title: string;
  body: string;
  createdAt: number;
}

/**
 * The records the alert state announced (downtime, recovery, token attention, threshold
 * crossings), newest first as the store keeps them. Quiet records are the per-check repeats of an
 * alert already shown: listing them would bury the announcements under one line per check. Every
 * other record is listed, so what the unread count counts can always be read here.
 */
export function alertRecordRows(records: readonly NotificationRecord[]): AlertRecordRow[] {
  return records
    .filter((record) => !record.quiet)
    .map(({ id, severity, title, body, createdAt }) => ({ id, severity, title, body, createdAt }));
}
