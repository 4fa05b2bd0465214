import { confirmDialog } from "../../shell/dialogs/confirmDialog";
import { offerDownload, workflowExport } from "../exportFile";
import type { Workflow } from "../model";

/** Actions that the card menu, the editor header and the settings panel share. */

export function exportWorkflow(workflow: Workflow): void {
  offerDownload(workflowExport(workflow));
}

let asking = false;

/**
 * Every destructive action of the workflows asks this one way: the shared dialog, a warning, the
 * action named on a red button. One question at a time: a second press while it is on screen
 * asks nothing more and does nothing, so a double click never asks twice or acts twice.
 */
export async function confirmDestructive(title: string, confirmText: string): Promise<boolean> {
  if (asking) return false;
  asking = true;
  try {
    const { confirmed } = await confirmDialog({ title, confirmText, icon: "warning", confirmButtonColor: "#ffb4ab" });
    return confirmed;
  } finally {
    asking = false;
  }
}

/** Asks first; `permanent` gives the settings panel's stronger title. */
export function confirmDeleteWorkflow(name: string, permanent = false): Promise<boolean> {
  return confirmDestructive(`¿Eliminar "${name}"${permanent ? " permanentemente?" : "?"}`, "Eliminar");
}

export function confirmClearNodes(): Promise<boolean> {
  return confirmDestructive("¿Limpiar todos los nodos y aristas?", "Limpiar");
}
