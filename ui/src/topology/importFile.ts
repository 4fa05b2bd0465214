import type { Workflow } from "./model";
import { isWorkflowRecord, upgradeWorkflow } from "./storedValue";

/** Reading back a file written by "Exportar JSON"; anything else is refused as a whole. */

export const NOT_JSON = "El archivo no es JSON válido.";
export const NOT_A_WORKFLOW = "El archivo no es un workflow exportado por Torvane.";

export type ImportResult = { ok: true; workflow: Workflow } | { ok: false; error: string };

const unique = (ids: readonly string[]) => new Set(ids).size === ids.length;

export function parseWorkflowExport(text: string): ImportResult {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { ok: false, error: NOT_JSON };
  }
  // Ids must be unique within the file: the canvas and the store find records by them.
  if (
    !isWorkflowRecord(value) ||
    value.name.trim() === "" ||
    !unique(value.nodes.map((node) => node.id)) ||
    !unique(value.edges.map((edge) => edge.id))
  ) {
    return { ok: false, error: NOT_A_WORKFLOW };
  }
  // Files carry no version: one exported before health had a source reads as it would now.
  return { ok: true, workflow: upgradeWorkflow(value) };
}
