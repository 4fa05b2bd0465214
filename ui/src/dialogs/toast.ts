import type { ToastAction } from "./kit";
import { loadDialogKit } from "./loadKit";

// The dialog kit shows one popup at a time and a new popup silently replaces the one on screen.
// Toasts therefore wait in a queue: each one waits for the previous to close, and none shows
// while a modal dialog is open, since it would close that dialog as if it had been cancelled.
interface PendingToast {
  severity: string;
  title: string;
  text?: string;
  action?: ToastAction;
}

// Toasts come faster than one per 4 s only when many checks fail at once; past as many as the
// store keeps records, the oldest waiting toast gives way, its record stays in the alerts list.
const MAX_WAITING_TOASTS = 100;

const waiting: PendingToast[] = [];
let onScreen: PendingToast | null = null;
let cutShortByDialog = false;
let openDialogs = 0;

/** Settles when the toast closes; without the kit it cannot be drawn, so it is logged instead. */
function display({ severity, title, text, action }: PendingToast): Promise<void> {
  return loadDialogKit()
    .then((kit) => kit.fireToast(severity, title, text, action))
    .catch((error: unknown) => console.error("Toast not shown:", title, text ?? "", error));
}

function showNext(): void {
  if (onScreen || openDialogs > 0) return;
  const next = waiting.shift();
  if (!next) return;
  onScreen = next;
  cutShortByDialog = false;
  void display(next).then(() => {
    // A dialog that opened over the toast closed it early: it comes back once the dialog is gone.
    if (cutShortByDialog) waiting.unshift(next);
    onScreen = null;
    showNext();
  });
}

/** Whether a toast is on screen, on its way there, or waiting for its turn. */
export function toastsPending(): boolean {
  return onScreen !== null || waiting.length > 0;
}

/** Queues a toast; toasts show one after another in the order they were asked for. */
export function showToast(severity: string, title: string, text?: string, action?: ToastAction): void {
  waiting.push({ severity, title, text, action });
  if (waiting.length > MAX_WAITING_TOASTS) waiting.shift();
  showNext();
}

/** Keeps toasts back while a modal dialog is open, then shows them in order. */
export async function holdToastsDuring<T>(dialog: () => Promise<T>): Promise<T> {
  openDialogs++;
  if (onScreen) cutShortByDialog = true;
  try {
    return await dialog();
  } finally {
    openDialogs--;
    showNext();
  }
}
