import type { ConfirmOptions } from "./kit";
import { loadDialogKit } from "./loadKit";
import { holdToastsDuring } from "./toast";

export type { ConfirmOptions } from "./kit";

/** Without the dialog kit (its chunk could not be loaded) the question goes to the browser's own dialog. */
function plainConfirm({ title, text }: ConfirmOptions): boolean {
  try {
    return window.confirm(text ? `${title}\n\n${text}` : title) === true;
  } catch {
    return false;
  }
}

/** Resolves `confirmed: true` only for the confirm button; Cancel, Escape and the backdrop give false. */
export async function confirmDialog(options: ConfirmOptions): Promise<{ confirmed: boolean }> {
  const confirmed = await holdToastsDuring(() =>
    loadDialogKit().then(
      (kit) => kit.fireConfirm(options),
      (error: unknown) => {
        console.error("Dialog kit unavailable, asking with the plain dialog", error);
        return plainConfirm(options);
      },
    ),
  );
  return { confirmed };
}
