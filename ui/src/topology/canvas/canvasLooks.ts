import type { WorkflowSettings } from "../model";

/** From this many nodes on, cards drop their backdrop blur and glow: repainting those made every pan and drag frame slow. */
export const LARGE_CANVAS_NODES = 60;

/**
 * The canvas's classes: its size class, and the workflow's display switches, which hide the
 * edges' latencies and the nodes' health badges through the style sheet without redrawing them.
 */
export function canvasClassName(
  nodeCount: number,
  settings: Pick<WorkflowSettings, "showLatencyLabels" | "showHealthBadges"> | undefined,
): string {
  return [
    "workflow-canvas",
    nodeCount >= LARGE_CANVAS_NODES && "workflow-canvas--large",
    settings?.showLatencyLabels === false && "workflow-canvas--no-latency",
    settings?.showHealthBadges === false && "workflow-canvas--no-badges",
  ]
    .filter(Boolean)
    .join(" ");
}
