import type { WorkflowState } from "../workflowStore";
import { findWorkflow } from "../workflowStore";
import { LITERAL_COLORS } from "../../styles/literalColors";

export const SWATCHES = [LITERAL_COLORS.accent, LITERAL_COLORS.ok, LITERAL_COLORS.warn, LITERAL_COLORS.teal, LITERAL_COLORS.caution, LITERAL_COLORS.error] as const;

export const PERIODS: readonly { label: string; ms: number }[] = [
  { label: "30s", ms: 30_000 },
  { label: "60s", ms: 60_000 },
  { label: "5min", ms: 300_000 },
  { label: "Manual", ms: 0 },
];

export const LAYOUTS = [
  { label: "Dagre (izq → der)", value: "dagre-lr" },
  { label: "Tree (arriba → abajo)", value: "dagre-tb" },
  { label: "Manual", value: "manual" },
] as const;

/** What the global alert switch stores when turned on; off stores 0. */
export const GLOBAL_THRESHOLD_ON_MS = 2000;

/**
 * The settings panel's "Guardar": a non-blank name is stored (even an unchanged one), the
 * description replaced or removed, and the settings written back as they are, so every save
 * marks the workflow as updated.
 */
export function saveSettings(store: { getState(): WorkflowState }, workflowId: string, name: string, description: string) {
  const actions = store.getState();
  const trimmed = name.trim();
  if (trimmed !== "") actions.renameWorkflow(workflowId, trimmed);
  actions.updateWorkflowDescription(workflowId, description);
  const current = findWorkflow(store.getState(), workflowId);
  if (current) actions.updateWorkflowSettings(workflowId, { ...current.settings });
}

/** "Limpiar todos los nodos": each node in turn, which takes every edge with it. */
export function clearNodes(store: { getState(): WorkflowState }, workflowId: string) {
  const nodes = findWorkflow(store.getState(), workflowId)?.nodes ?? [];
  for (const node of nodes) store.getState().removeNode(workflowId, node.id);
}
