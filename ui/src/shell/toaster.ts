import { offerRecord, releaseHeld, causeOf, type GateMemory, type GateStep } from "../alerting/toastGate";
import type { AppState, NotificationRecord } from "../core/appStore";

interface Subscribable {
  getState(): AppState;
  subscribe(listener: (state: AppState) => void): () => void;
}

const isUnread = (state: AppState, record: NotificationRecord) =>
  state.notifications.some((kept) => kept.id === record.id && !kept.read);

/**
 * Calls `show` for the records that reach the head of the list unread and not quiet, as far as
 * their cause may interrupt the user (toastGate). Only the head is compared, so view changes and
 * other store updates never repeat a toast. The returned function stops watching and drops what
 * is held back.
 */
export function watchNewNotifications(store: Subscribable, show: (record: NotificationRecord) => void): () => void {
  // Starting from the current head keeps a remounted toaster from replaying an old record.
  let lastSeenId = store.getState().notifications[0]?.id ?? null;
  let memory: GateMemory = new Map();
  const releases = new Map<string, ReturnType<typeof setTimeout>>();

  const apply = (step: GateStep) => {
    memory = step.memory;
    // A held record the user has read in the alerts view since, or that is gone, is no news.
    if (step.show && isUnread(store.getState(), step.show)) show(step.show);
  };
  const scheduleRelease = (cause: string, at: number) => {
    if (releases.has(cause)) return;
    const release = () => {
      releases.delete(cause);
      apply(releaseHeld(memory, cause, Date.now()));
    };
    releases.set(cause, setTimeout(release, Math.max(0, at - Date.now())));
  };

  const stopWatching = store.subscribe((state) => {
    const head = state.notifications[0];
    if (!head || head.id === lastSeenId) return;
    lastSeenId = head.id;
    if (head.read || head.quiet) return;
    const step = offerRecord(memory, head);
    apply(step);
    if (step.releaseAt !== null) scheduleRelease(causeOf(head), step.releaseAt);
  });
  return () => {
    stopWatching();
    for (const timer of releases.values()) clearTimeout(timer);
    releases.clear();
  };
}
