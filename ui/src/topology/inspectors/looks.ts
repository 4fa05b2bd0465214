/** Colours and texts of the inspectors, by health or status; any other value is drawn neutral. */

interface Look {
  color: string;
  background: string;
}

const NODE_HEALTH: Record<string, Look> = {
  healthy: { color: "#4ae176", background: "rgba(74,225,118,0.1)" },
  degraded: { color: "#f59e0b", background: "rgba(245,158,11,0.1)" },
  unhealthy: { color: "#ffb4ab", background: "rgba(255,180,171,0.1)" },
};
const NODE_OTHER: Look = { color: "#909097", background: "rgba(144,144,151,0.08)" };

export function nodeHealthLook(health: string): Look {
  return Object.hasOwn(NODE_HEALTH, health) ? NODE_HEALTH[health] : NODE_OTHER;
}

const EDGE_STATUS: Record<string, string> = { healthy: "#4ae176", degraded: "#facc15", unhealthy: "#ffb4ab" };

export function edgeStatusLook(status: string): Look {
  const color = Object.hasOwn(EDGE_STATUS, status) ? EDGE_STATUS[status] : "#909097";
  return { color, background: `${color}15` };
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

export interface StatusRange {
  min: number;
  max: number;
}

export const DEFAULT_STATUS_RANGE: StatusRange = { min: 200, max: 399 };

/** The typed range when both ends are whole HTTP status codes and min ≤ max, else null. */
export function parseStatusRange(minText: string, maxText: string): StatusRange | null {
  const code = (text: string) => (/^\d{3}$/.test(text.trim()) ? Number(text.trim()) : NaN);
  const min = code(minText);
  const max = code(maxText);
  if (!(min >= 100 && max <= 599 && min <= max)) return null;
  return { min, max };
}
