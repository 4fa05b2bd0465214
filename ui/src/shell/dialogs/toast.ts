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

// The dialog kit shows one popup at a time: a toast fired while a confirm dialog is open would
// close that dialog as if it had been cancelled. Toasts wait for the dialog instead.
let openDialogs = 0;
const heldToasts: (() => void)[] = [];

export function showToast(severity: string, title: string, text?: string): void {
  const fire = () => void toast.fire({ ...severityIcon(severity), title, text });
  if (openDialogs > 0) heldToasts.push(fire);
  else fire();
}

/** Keeps toasts back while a modal dialog is open, then shows them in order. */
export async function holdToastsDuring<T>(dialog: () => Promise<T>): Promise<T> {
  openDialogs++;
  try {
    return await dialog();
  } finally {
    openDialogs--;
    if (openDialogs === 0) heldToasts.splice(0).forEach((fire) => fire());
  }
}
