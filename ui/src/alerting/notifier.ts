import type { AppState, NotificationRecord } from "../core/appStore";
import type { ToastAction } from "../dialogs/kit";
import { showToast } from "../dialogs/toast";
import { errorText } from "../bridge/invoke";
import { sendCandidate } from "./desktopNotifier";
import { alertsMuted } from "./mute";
import { offerRecord, releaseHeld, causeOf, type GateMemory, type GateStep } from "./toastGate";

interface Subscribable {
  getState(): AppState;
  subscribe(listener: (state: AppState) => void): () => void;
}

const isUnread = (state: AppState, record: NotificationRecord) =>
  state.notifications.some((kept) => kept.id === record.id && !kept.read);

/** Where a record that may interrupt the user goes. */
export interface Outlets {
  toast(record: NotificationRecord): void;
  desktop(record: NotificationRecord): void;
}

/**
 * Every record is kept in the history; this decides what else becomes of the records that reach
 * the head of the list unread: a quiet one nothing more, one for the window only a toast at once,
 * any other a toast and a desktop notification as far as its cause may interrupt the user
 * (toastGate; the desktop has its own say in sendCandidate). Only the head is compared, so view
 * changes and other store updates never repeat a toast. The returned function stops watching and
 * drops what is held back.
 */
export function watchNewNotifications(store: Subscribable, outlets: Outlets): () => void {
  // A record made while the document's modules load, before anyone watched, is news too.
  let lastSeenId: string | null = null;
  let memory: GateMemory = new Map();
  const releases = new Map<string, ReturnType<typeof setTimeout>>();

  const apply = (step: GateStep) => {
    memory = step.memory;
    // A held record the user has read in the alerts view since, or that is gone, is no news;
    // while alerts are muted, records are only kept.
    if (step.show && isUnread(store.getState(), step.show) && !alertsMuted()) {
      outlets.toast(step.show);
      outlets.desktop(step.show);
    }
  };
  const scheduleRelease = (cause: string, at: number) => {
    if (releases.has(cause)) return;
    const release = () => {
      releases.delete(cause);
      apply(releaseHeld(memory, cause, Date.now()));
    };
    releases.set(cause, setTimeout(release, Math.max(0, at - Date.now())));
  };

  const onChange = (state: AppState) => {
    const head = state.notifications[0];
    if (!head || head.id === lastSeenId) return;
    lastSeenId = head.id;
    if (head.read || head.quiet) return;
    if (head.windowOnly) return outlets.toast(head);
    const step = offerRecord(memory, head);
    apply(step);
    if (step.releaseAt !== null) scheduleRelease(causeOf(head), step.releaseAt);
  };
  const stopWatching = store.subscribe(onChange);
  onChange(store.getState());
  return () => {
    stopWatching();
    for (const timer of releases.values()) clearTimeout(timer);
    releases.clear();
  };
}

/** The toast's button for a saved file; the record keeps only the path, which survives a reload. */
export function revealAction(path: string): ToastAction {
  return {
    label: "Mostrar en carpeta",
    run: () =>
      void import("../bridge/opener")
        .then(({ revealItemInDir }) => revealItemInDir(path))
        .catch((error: unknown) => showToast("error", "No se pudo mostrar la carpeta", errorText(error))),
  };
}

/** The document's one notice pipeline: the dialogs' toast, and the desktop as the user allows it. */
export function startNotices(app: Subscribable): () => void {
  return watchNewNotifications(app, {
    toast: ({ severity, title, body, reveal }) =>
      reveal ? showToast(severity, title, body, revealAction(reveal)) : showToast(severity, title, body),
    desktop: (record) => sendCandidate(app, record),
  });
}
