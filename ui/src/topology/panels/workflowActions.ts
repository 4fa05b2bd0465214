import { confirmDestructive } from "../../dialogs/confirmDestructive";
import { offerDownload, workflowExport } from "../exportFile";
import type { Workflow } from "../model";

/** Actions that the card menu, the editor header and the settings panel share. */

export function exportWorkflow(workflow: Workflow): void {
  offerDownload(workflowExport(workflow));
}

/** Asks first; `permanent` gives the settings panel's stronger title. */
export function confirmDeleteWorkflow(name: string, permanent = false): Promise<boolean> {
  return confirmDestructive(`¿Eliminar "${name}"${permanent ? " permanentemente?" : "?"}`, "Eliminar");
}

export function confirmClearNodes(): Promise<boolean> {
  return confirmDestructive("¿Limpiar todos los nodos y aristas?", "Limpiar");
}
