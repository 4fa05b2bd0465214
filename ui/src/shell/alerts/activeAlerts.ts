import type { ActiveAlert } from "../../alerting/alertBook";
import { providerOfAlertKey } from "../../alerting/providerAlerts";
import { PROVIDER_BY_ID } from "../../core/providers";
import type { Workflow } from "../../topology/model";

export interface ActiveAlertRow {
  key: string;
  name: string;
  detail: string;
  /** Set while the alert is silenced. */
  snoozedUntil: number | null;
}

/** What a key stands for; null for a node that no longer exists. */
function describe(key: string, workflows: readonly Workflow[]): { name: string; detail: string } | null {
  const provider = providerOfAlertKey(key);
  if (provider) return { name: PROVIDER_BY_ID[provider].label, detail: "Proveedor" };
  for (const workflow of workflows) {
    const node = workflow.nodes.find((n) => `${workflow.id}:${n.id}` === key);
    if (node) return { name: node.label || node.resourceName, detail: `Workflow: ${workflow.name}` };
  }
  return null;
}

/** The rows of the things down now; an expired snooze reads as none. */
export function activeAlertRows(active: readonly ActiveAlert[], workflows: readonly Workflow[], now: number): ActiveAlertRow[] {
  const rows: ActiveAlertRow[] = [];
  for (const { key, state } of active) {
    const described = describe(key, workflows);
    if (!described) continue;
    const snoozed = state.snoozedUntil !== null && state.snoozedUntil > now ? state.snoozedUntil : null;
    rows.push({ key, ...described, snoozedUntil: snoozed });
  }
  return rows;
}

/** "15 min", "1 h", "4 h". */
export function snoozeText(ms: number): string {
  return ms < 3_600_000 ? `${Math.round(ms / 60_000)} min` : `${Math.round(ms / 3_600_000)} h`;
}
