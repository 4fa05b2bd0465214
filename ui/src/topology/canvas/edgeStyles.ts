import { connectionTypeInfo, type WorkflowEdge } from "../model";

const STATUS_COLORS: Record<string, string> = { degraded: "var(--caution)", unhealthy: "var(--error)" };

export interface EdgeStyle {
  stroke: string;
  width: number;
  opacity: number;
  dashed: boolean;
  /** The status colour of a troubled edge, which pulses and gets a wide halo. */
  troubled: string | null;
}

export function edgeStyle(edge: Pick<WorkflowEdge, "connectionType" | "edgeStatus">, selected: boolean): EdgeStyle {
  const connection = connectionTypeInfo(edge.connectionType).color;
  const troubled = Object.hasOwn(STATUS_COLORS, edge.edgeStatus) ? STATUS_COLORS[edge.edgeStatus] : null;
  return {
    stroke: selected || troubled === null ? connection : troubled,
    width: selected ? 2.5 : 2,
    opacity: selected ? 1 : 0.8,
    dashed: edge.edgeStatus === "unhealthy",
    troubled,
  };
}

const ms = (latency: number | null) => (latency === null ? "—" : `${Math.round(latency)}ms`);

/** The latency part of an edge's tag, or null when neither end has been measured. */
export function latencyTag(sourceLatencyMs: number | null, targetLatencyMs: number | null): string | null {
  if (sourceLatencyMs === null && targetLatencyMs === null) return null;
  return `${ms(sourceLatencyMs)} / ${ms(targetLatencyMs)}`;
}
