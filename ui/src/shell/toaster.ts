import type { AppState, NotificationRecord } from "../core/appStore";

interface Subscribable {
  getState(): AppState;
  subscribe(listener: (state: AppState) => void): () => void;
}

/**
 * Calls `show` once for each record that reaches the head of the list unread and not quiet. Only the head
 * is compared, so view changes and other store updates never repeat a toast.
 */
export function watchNewNotifications(store: Subscribable, show: (record: NotificationRecord) => void): () => void {
  // Starting from the current head keeps a remounted toaster from replaying an old record.
  let lastSeenId = store.getState().notifications[0]?.id ?? null;
  return store.subscribe((state) => {
    const head = state.notifications[0];
    if (!head || head.id === lastSeenId) return;
    lastSeenId = head.id;
    if (!head.read && !head.quiet) show(head);
  });
}
