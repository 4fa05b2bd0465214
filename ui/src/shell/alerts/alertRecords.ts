import { ALERTS_TARGET, consoleTarget } from "../../alerting/desktopNotify";
import type { NotificationRecord, NotificationSeverity } from "../../core/appStore";
import { isProviderId } from "../../core/providers";

export interface AlertRecordRow {
  id: string;
  severity: NotificationSeverity;
  title: string;
  body: string;
  createdAt: number;
  /** Where a click on it leads: the record's own target, else the console of its provider. */
  target: string | null;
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
    .map(({ id, severity, title, body, createdAt, service, target }) => ({ id, severity, title, body, createdAt, target: recordTarget(service, target) }));
}

/**
 * Where a record leads: its own target, else its provider's console. A record of the alerts view
 * itself, or of no provider, leads nowhere: it is already on screen.
 */
function recordTarget(service: string, target: string | undefined): string | null {
  if (target !== undefined) return target === ALERTS_TARGET ? null : target;
  return isProviderId(service) ? consoleTarget(service, "") : null;
}
