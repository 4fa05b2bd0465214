import type { WorkflowSettings } from "../model";

/** From this many nodes on, cards drop their backdrop blur and glow: repainting those made every pan and drag frame slow. */
export const LARGE_CANVAS_NODES = 60;

/**
 * Below this zoom a card's small print is a few pixels high and cannot be read; a large canvas
 * then draws each card as its label in a health-coloured frame, and no edge tags.
 */
export const FAR_ZOOM = 0.4;

/**
 * The canvas's classes: its size class, its far-out class, and the workflow's display switches,
 * which hide the edges' latencies and the nodes' health badges through the style sheet without
 * redrawing them.
 */
export function canvasClassName(
  nodeCount: number,
  settings: Pick<WorkflowSettings, "showLatencyLabels" | "showHealthBadges"> | undefined,
  zoomedOut = false,
): string {
  const large = nodeCount >= LARGE_CANVAS_NODES;
  return [
    "workflow-canvas",
    large && "workflow-canvas--large",
    large && zoomedOut && "workflow-canvas--far",
    settings?.showLatencyLabels === false && "workflow-canvas--no-latency",
    settings?.showHealthBadges === false && "workflow-canvas--no-badges",
  ]
    .filter(Boolean)
    .join(" ");
}
