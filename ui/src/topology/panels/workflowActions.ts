import { confirmDialog } from "../../shell/dialogs/confirmDialog";
import { offerDownload, workflowExport } from "../exportFile";
import type { Workflow } from "../model";

/** Actions that the card menu, the editor header and the settings panel share. */

export function exportWorkflow(workflow: Workflow): void {
  offerDownload(workflowExport(workflow));
}

/** Asks first; `permanent` gives the settings panel's stronger title. */
export async function confirmDeleteWorkflow(name: string, permanent = false): Promise<boolean> {
  const { confirmed } = await confirmDialog({
    title: `¿Eliminar "${name}"${permanent ? " permanentemente?" : "?"}`,
    confirmText: "Eliminar",
    icon: "warning",
    confirmButtonColor: "#ffb4ab",
  });
  return confirmed;
}
