import { workflowProviderColor, type Workflow, type WorkflowNode } from "../model";

/** Figures of a workflow's nodes shared by the cards, the report panel, its file and the status bar. */

export const GREEN = "var(--ok)";
export const AMBER = "var(--warn)";
export const RED = "var(--error)";
export const MUTED = "var(--text-muted)";
export const GREY = "var(--text-faint)";
/** The mark of what nothing is known of, as the sidebar's idle dots; texts stay in GREY to be read. */
export const IDLE = "var(--idle)";

export interface HealthCounts {
  healthy: number;
  degraded: number;
  unhealthy: number;
  /** Nodes no check or provider has spoken for yet, and any health the views do not know. */
  unknown: number;
  total: number;
}

type NodeFigures = Pick<WorkflowNode, "health" | "latencyMs">;

/** The one count of a workflow's nodes by health: the cards, the report and the status bar all read it. */
export function healthCounts(nodes: readonly NodeFigures[]): HealthCounts {
  const counts = { healthy: 0, degraded: 0, unhealthy: 0, unknown: 0, total: nodes.length };
  for (const { health } of nodes) {
    if (health === "healthy" || health === "degraded" || health === "unhealthy") counts[health]++;
    else counts.unknown++;
  }
  return counts;
}

/** The average of the latencies measured; null when none was, so an unchecked node never reads as fast. */
export function averageLatency(nodes: readonly NodeFigures[]): number | null {
  const measured = nodes.flatMap((node) => (node.latencyMs === null ? [] : [node.latencyMs]));
  return measured.length === 0 ? null : measured.reduce((sum, ms) => sum + ms, 0) / measured.length;
}

/** The healthy share, from 0 to 1, of the nodes whose health is known; null when none is (no nodes, or none checked yet). */
export function successRate(counts: HealthCounts): number | null {
  const known = counts.total - counts.unknown;
  return known === 0 ? null : counts.healthy / known;
}

export interface Figure {
  text: string;
  color: string;
}

export function reportAverage(nodes: readonly NodeFigures[]): Figure {
  const average = averageLatency(nodes);
  if (average === null) return { text: "—", color: GREY };
  const color = average > 500 ? AMBER : average > 200 ? MUTED : GREEN;
  return { text: `${Math.round(average)} ms`, color };
}

export function reportSuccess(counts: HealthCounts): Figure {
  const rate = successRate(counts);
  if (rate === null) return { text: "—", color: GREY };
  const color = rate > 0.99 ? GREEN : rate > 0.9 ? AMBER : RED;
  return { text: `${(rate * 100).toFixed(1)}%`, color };
}

export interface StatusBarItem {
  label: string;
  value: string;
  color: string;
}

export interface StatusBarFigures {
  dot: string;
  items: StatusBarItem[];
}

/** The status in words: every trouble and every unknown node counted under its own name. */
function statusOf(counts: HealthCounts): { text: string; color: string; dot: string } {
  if (counts.total === 0) return { text: "—", color: GREY, dot: IDLE };
  const parts = (["unhealthy", "degraded", "unknown"] as const).filter((health) => counts[health] > 0);
  if (parts.length === 0) return { text: "Operational", color: GREEN, dot: GREEN };
  const text = parts.map((health) => `${counts[health]} ${health}`).join(" · ");
  if (counts.unhealthy > 0) return { text, color: RED, dot: RED };
  if (counts.degraded > 0) return { text, color: AMBER, dot: AMBER };
  return { text, color: GREY, dot: IDLE };
}

export function statusBarFigures(nodes: readonly NodeFigures[]): StatusBarFigures {
  const counts = healthCounts(nodes);
  const status = statusOf(counts);
  const average = averageLatency(nodes);
  return {
    dot: status.dot,
    items: [
      { label: "Status", value: status.text, color: status.color },
      { label: "Healthy", value: `${counts.healthy}/${counts.total}`, color: GREEN },
      { label: "Degraded", value: String(counts.degraded), color: AMBER },
      { label: "Errors", value: String(counts.unhealthy), color: counts.unhealthy > 0 ? RED : GREY },
      {
        label: "Avg Latency",
        value: average === null ? "—" : `${Math.round(average)}ms`,
        color: average !== null && average > 500 ? AMBER : MUTED,
      },
    ],
  };
}

export interface ReportFile {
  name: string;
  type: string;
  text: string;
}

export function reportFile(workflow: Workflow, now: Date): ReportFile {
  const counts = healthCounts(workflow.nodes);
  const report = {
    workflow: workflow.name,
    id: workflow.id,
    exportedAt: now.toISOString(),
    services: workflow.nodes.length,
    connections: workflow.edges.length,
    health: { healthy: counts.healthy, degraded: counts.degraded, unhealthy: counts.unhealthy, unknown: counts.unknown },
    avgLatencyMs: averageLatency(workflow.nodes),
    successRate: successRate(counts),
    settings: workflow.settings,
  };
  return {
    name: `workflow-${workflow.id}-report.json`,
    type: "application/json",
    text: JSON.stringify(report, null, 2),
  };
}

/** One dot per distinct provider, in order of first appearance. */
export function providerDots(nodes: readonly { provider: string }[]): { provider: string; color: string }[] {
  const seen = [...new Set(nodes.map((node) => node.provider))];
  return seen.map((provider) => ({ provider, color: workflowProviderColor(provider) }));
}

/** The name a rename stores: the trimmed text, or null when it is blank or changes nothing. */
export function nameToStore(current: string, typed: string): string | null {
  const name = typed.trim();
  return name === "" || name === current ? null : name;
}
