import Swal, { type SweetAlertIcon } from "sweetalert2";

// The one module that holds the dialog kit; it is its own chunk, fetched when the first dialog
// or toast is shown, so the first frame does not wait for it.

const SEVERITY_ICONS: Record<string, { icon: SweetAlertIcon; iconColor: string }> = {
  success: { icon: "success", iconColor: "var(--ok)" },
  error: { icon: "error", iconColor: "var(--error)" },
  warning: { icon: "warning", iconColor: "var(--warn)" },
  info: { icon: "info", iconColor: "var(--accent)" },
};

/** Icon and colour of a record's severity; anything unknown reads as info. */
export function severityIcon(severity: string): { icon: SweetAlertIcon; iconColor: string } {
  return Object.hasOwn(SEVERITY_ICONS, severity) ? SEVERITY_ICONS[severity] : SEVERITY_ICONS.info;
}

export interface ConfirmOptions {
  title: string;
  text?: string;
  icon?: SweetAlertIcon;
  confirmText?: string;
  cancelText?: string;
  confirmButtonColor?: string;
}

export const TOAST_DURATION_MS = 4000;

/**
 * The shared toast: top right below the views' header bars (where Refresh and the create buttons
 * sit), no buttons, a timer bar that waits while the pointer rests on it.
 */
const toast = Swal.mixin({
  toast: true,
  position: "top-end",
  showConfirmButton: false,
  timer: TOAST_DURATION_MS,
  timerProgressBar: true,
  background: "var(--surface-2)",
  color: "var(--text)",
  customClass: { container: "toast-layer", popup: "toast", timerProgressBar: "toast__timer" },
  didOpen: (popup) => {
    popup.addEventListener("mouseenter", () => Swal.stopTimer());
    popup.addEventListener("mouseleave", () => Swal.resumeTimer());
  },
});

/** A button a toast may carry: pressing it closes the toast and runs `run`. */
export interface ToastAction {
  label: string;
  run(): void;
}

/** Shows one toast; settles when it closes, by its timer, its action or another popup. */
export async function fireToast(severity: string, title: string, text?: string, action?: ToastAction): Promise<void> {
  const button = action ? { showConfirmButton: true, confirmButtonText: action.label, confirmButtonColor: "var(--accent)" } : {};
  const result = await toast.fire({ ...severityIcon(severity), title, text, ...button });
  if (result.isConfirmed) action?.run();
}

/** Swal options of the shared confirm dialog; kept apart so they can be checked without a popup. */
export function confirmDialogOptions(options: ConfirmOptions) {
  return {
    title: options.title,
    text: options.text,
    icon: options.icon ?? "question",
    showCancelButton: true,
    confirmButtonText: options.confirmText ?? "Confirmar",
    cancelButtonText: options.cancelText ?? "Cancelar",
    confirmButtonColor: options.confirmButtonColor ?? "var(--accent)",
    cancelButtonColor: "var(--surface-4)",
    // Cancel on the left, and no default focus on a possibly destructive button.
    reverseButtons: true,
    focusConfirm: false,
    background: "var(--surface-2)",
    color: "var(--text)",
    customClass: { popup: "confirm-dialog" },
  } as const;
}

/** True only for the confirm button; Cancel, Escape and the backdrop give false. */
export async function fireConfirm(options: ConfirmOptions): Promise<boolean> {
  const result = await Swal.fire(confirmDialogOptions(options));
  return result.isConfirmed;
}
