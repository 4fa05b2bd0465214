import { useAppStore, type NotificationFields } from "./appStore";

/**
 * The one way to tell the user something: a record in the alerts history, which the alerting
 * turns into a toast, a desktop notification or nothing, by the record's fields and the user's
 * settings. Any room may call it; none shows a toast of its own.
 */
export function notify(fields: NotificationFields): void {
  useAppStore.getState().addNotification(fields);
}
