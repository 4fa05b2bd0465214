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

export function showToast(severity: string, title: string, text?: string): void {
  void toast.fire({ ...severityIcon(severity), title, text });
}
