import { workflowProviderColor, type Workflow, type WorkflowNode } from "../model";

/** Figures of a workflow's nodes shared by the cards, the report panel, its file and the status bar. */

export const GREEN = "#4ae176";
export const AMBER = "#f59e0b";
export const RED = "#ffb4ab";
export const MUTED = "#c6c6cd";
export const GREY = "#909097";

export interface HealthCounts {
  healthy: number;
  degraded: number;
  unhealthy: number;
}

type NodeFigures = Pick<WorkflowNode, "health" | "latencyMs">;

export function healthCounts(nodes: readonly NodeFigures[]): HealthCounts {
  const counts = { healthy: 0, degraded: 0, unhealthy: 0 };
  for (const { health } of nodes) if (Object.hasOwn(counts, health)) counts[health as keyof HealthCounts]++;
  return counts;
}

/** A node without a latency counts as 0; null when there are no nodes. */
export function averageLatency(nodes: readonly NodeFigures[]): number | null {
  if (nodes.length === 0) return null;
  return nodes.reduce((sum, node) => sum + (node.latencyMs ?? 0), 0) / nodes.length;
}

/** The healthy share from 0 to 1; an empty workflow counts as all well. */
export function successRate(nodes: readonly NodeFigures[]): number {
  return nodes.length === 0 ? 1 : healthCounts(nodes).healthy / nodes.length;
}

export interface Figure {
  text: string;
  color: string;
}

export function reportAverage(nodes: readonly NodeFigures[]): Figure {
  const average = averageLatency(nodes);
  if (average === null) return { text: "—", color: GREEN };
  const color = average > 500 ? AMBER : average > 200 ? MUTED : GREEN;
  return { text: `${Math.round(average)} ms`, color };
}

export function reportSuccess(nodes: readonly NodeFigures[]): Figure {
  const rate = successRate(nodes);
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

export function statusBarFigures(nodes: readonly NodeFigures[]): StatusBarFigures {
  const counts = healthCounts(nodes);
  const troubled = counts.degraded + counts.unhealthy;
  const average = averageLatency(nodes);
  const dot = troubled > 0 ? RED : counts.healthy > 0 ? GREEN : GREY;
  return {
    dot,
    items: [
      { label: "Status", value: troubled > 0 ? `${troubled} degraded` : "Operational", color: troubled > 0 ? AMBER : GREEN },
      { label: "Healthy", value: `${counts.healthy}/${nodes.length}`, color: GREEN },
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
    health: { healthy: counts.healthy, degraded: counts.degraded, unhealthy: counts.unhealthy },
    avgLatencyMs: averageLatency(workflow.nodes),
    successRate: successRate(workflow.nodes),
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
