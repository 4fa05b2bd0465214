import Swal, { type SweetAlertIcon } from "sweetalert2";

const SEVERITY_ICONS: Record<string, { icon: SweetAlertIcon; iconColor: string }> = {
  success: { icon: "success", iconColor: "#4ae176" },
  error: { icon: "error", iconColor: "#ffb4ab" },
  warning: { icon: "warning", iconColor: "#f59e0b" },
  info: { icon: "info", iconColor: "#818cf8" },
};

/** Icon and colour of a record's severity; anything unknown reads as info. */
export function severityIcon(severity: string): { icon: SweetAlertIcon; iconColor: string } {
  return Object.hasOwn(SEVERITY_ICONS, severity) ? SEVERITY_ICONS[severity] : SEVERITY_ICONS.info;
}

export const TOAST_DURATION_MS = 4000;

/** The shared toast: top right, no buttons, a timer bar that waits while the pointer rests on it. */
export const toast = Swal.mixin({
  toast: true,
  position: "top-end",
  showConfirmButton: false,
  timer: TOAST_DURATION_MS,
  timerProgressBar: true,
  background: "#1a2026",
  color: "#dde3eb",
  customClass: { popup: "toast", timerProgressBar: "toast__timer" },
  didOpen: (popup) => {
    popup.addEventListener("mouseenter", () => Swal.stopTimer());
    popup.addEventListener("mouseleave", () => Swal.resumeTimer());
  },
});

// The dialog kit shows one popup at a time and a new popup silently replaces the one on screen.
// Toasts therefore wait in a queue: each one waits for the previous to close, and none shows
// while a modal dialog is open, since it would close that dialog as if it had been cancelled.
interface PendingToast {
  severity: string;
  title: string;
  text?: string;
}

// Toasts come faster than one per 4 s only when many checks fail at once; past as many as the
// store keeps records, the oldest waiting toast gives way, its record stays in the alerts list.
const MAX_WAITING_TOASTS = 100;

const waiting: PendingToast[] = [];
let onScreen: PendingToast | null = null;
let cutShortByDialog = false;
let openDialogs = 0;

function showNext(): void {
  if (onScreen || openDialogs > 0) return;
  const next = waiting.shift();
  if (!next) return;
  onScreen = next;
  cutShortByDialog = false;
  void toast.fire({ ...severityIcon(next.severity), title: next.title, text: next.text }).then(() => {
    // A dialog that opened over the toast closed it early: it comes back once the dialog is gone.
    if (cutShortByDialog) waiting.unshift(next);
    onScreen = null;
    showNext();
  });
}

/** Queues a toast; toasts show one after another in the order they were asked for. */
export function showToast(severity: string, title: string, text?: string): void {
  waiting.push({ severity, title, text });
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
