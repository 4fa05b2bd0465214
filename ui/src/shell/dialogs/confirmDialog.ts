import Swal, { type SweetAlertIcon } from "sweetalert2";
import { holdToastsDuring } from "./toast";

export interface ConfirmOptions {
  title: string;
  text?: string;
  icon?: SweetAlertIcon;
  confirmText?: string;
  cancelText?: string;
  confirmButtonColor?: string;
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
    confirmButtonColor: options.confirmButtonColor ?? "#818cf8",
    cancelButtonColor: "#2f353c",
    // Cancel on the left, and no default focus on a possibly destructive button.
    reverseButtons: true,
    focusConfirm: false,
    background: "#1a2026",
    color: "#dde3eb",
    customClass: { popup: "confirm-dialog" },
  } as const;
}

/** Resolves `confirmed: true` only for the confirm button; Cancel, Escape and the backdrop give false. */
export async function confirmDialog(options: ConfirmOptions): Promise<{ confirmed: boolean }> {
  const result = await holdToastsDuring(() => Swal.fire(confirmDialogOptions(options)));
  return { confirmed: result.isConfirmed };
}
