import { confirmDialog } from "./confirmDialog";

let asking = false;

/**
 * Every destructive action on a whole item (a workflow, a provider's configuration) asks this one
 * way: the shared dialog, a warning, the action named on a red button. One question at a time: a
 * second press while it is on screen asks nothing more and does nothing, so a double click never
 * asks twice or acts twice.
 */
export async function confirmDestructive(title: string, confirmText: string): Promise<boolean> {
  if (asking) return false;
  asking = true;
  try {
    const { confirmed } = await confirmDialog({ title, confirmText, icon: "warning", confirmButtonColor: "var(--error)" });
    return confirmed;
  } finally {
    asking = false;
  }
}
