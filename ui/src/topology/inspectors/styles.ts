import { isProviderId, PROVIDER_BY_ID } from "../../core/providers";
import { tint } from "../../core/tint";
import type { StatusRange, WorkflowNode } from "../model";
import { takesProviderState } from "../providerHealth";

/** Colours and texts of the inspectors, by health or status; any other value is drawn neutral. */

export interface BadgeStyle {
  /** Dots. */
  mark: string;
  /** The pill's words. */
  color: string;
  background: string;
}

// Unknown is marked in the idle colour; its words stay light enough to be read.
const IDLE_MARK = "var(--idle)";
const IDLE_TEXT = "var(--text-faint)";

const NODE_HEALTH: Record<string, BadgeStyle> = {
  healthy: { mark: "var(--ok)", color: "var(--ok)", background: "rgba(74,225,118,0.1)" },
  degraded: { mark: "var(--warn)", color: "var(--warn)", background: "rgba(245,158,11,0.1)" },
  unhealthy: { mark: "var(--error)", color: "var(--error)", background: "rgba(255,180,171,0.1)" },
};
const NODE_UNKNOWN: BadgeStyle = { mark: IDLE_MARK, color: IDLE_TEXT, background: "rgba(71,85,105,0.18)" };

/** Any health the inspector does not know is drawn as unknown. */
export function nodeHealthStyle(health: string): BadgeStyle {
  return Object.hasOwn(NODE_HEALTH, health) ? NODE_HEALTH[health] : NODE_UNKNOWN;
}

const EDGE_STATUS: Record<string, string> = { healthy: "var(--ok)", degraded: "var(--caution)", unhealthy: "var(--error)" };

export function edgeStatusStyle(status: string): BadgeStyle {
  if (!Object.hasOwn(EDGE_STATUS, status)) return { mark: IDLE_MARK, color: IDLE_TEXT, background: tint(IDLE_MARK, 19) };
  const color = EDGE_STATUS[status];
  return { mark: color, color, background: tint(color, 8) };
}

const NODE_ALERTS: Record<string, string> = {
  unhealthy: "Nodo no responde o está en error.",
  degraded: "Rendimiento degradado.",
};
const EDGE_ALERTS: Record<string, string> = {
  unhealthy: "Conexión caída o con timeouts.",
  degraded: "Latencia por encima del umbral.",
};

/** The alert box's second line, or null when the box is not shown. */
export const nodeAlertText = (health: string): string | null => (Object.hasOwn(NODE_ALERTS, health) ? NODE_ALERTS[health] : null);
export const edgeAlertText = (status: string): string | null => (Object.hasOwn(EDGE_ALERTS, status) ? EDGE_ALERTS[status] : null);

export const msText = (ms: number | null): string => (ms === null ? "—" : `${Math.round(ms)} ms`);

/** The edge's title: its label, or its two node ids when the label is empty. */
export function edgeTitle(edge: { label: string; source: string; target: string }): string {
  return edge.label || `${edge.source} → ${edge.target}`;
}

/** The typed range when both ends are whole HTTP status codes and min ≤ max, else null. */
export function parseStatusRange(minText: string, maxText: string): StatusRange | null {
  const code = (text: string) => (/^\d{3}$/.test(text.trim()) ? Number(text.trim()) : NaN);
  const min = code(minText);
  const max = code(maxText);
  if (!(min >= 100 && max <= 599 && min <= max)) return null;
  return { min, max };
}

/** Why a node reads unknown: what it waits for, or that nothing can speak for it. */
export function unknownHealthText(node: Pick<WorkflowNode, "provider" | "resourceType" | "healthEndpoint" | "lastChecked">): string {
  if (node.healthEndpoint) {
    return node.lastChecked === null
      ? "Sin comprobar todavía: su salud llega con la primera respuesta de su endpoint."
      : "La última comprobación se hizo sin red: no dice nada de este servicio.";
  }
  if (takesProviderState(node) && isProviderId(node.provider)) {
    return `Sin datos todavía: su salud llega con el estado que informe ${PROVIDER_BY_ID[node.provider].label}.`;
  }
  return "Sin fuente de salud: no tiene endpoint ni un estado del proveedor que leer.";
}
