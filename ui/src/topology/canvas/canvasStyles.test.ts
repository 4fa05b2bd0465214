import { expect, it } from "vitest";
import { canvasClassName, LARGE_CANVAS_NODES } from "./canvasStyles";

it("adds the size class, the far-out class of a large canvas and one class per switched-off display setting", () => {
  const shown = { showLatencyLabels: true, showHealthBadges: true };
  const cases: [number, typeof shown | undefined, boolean, string][] = [
    [3, shown, false, "workflow-canvas"],
    [3, undefined, false, "workflow-canvas"],
    [3, shown, true, "workflow-canvas"],
    [LARGE_CANVAS_NODES, shown, false, "workflow-canvas workflow-canvas--large"],
    [LARGE_CANVAS_NODES, shown, true, "workflow-canvas workflow-canvas--large workflow-canvas--far"],
    [3, { ...shown, showLatencyLabels: false }, false, "workflow-canvas workflow-canvas--no-latency"],
    [3, { showLatencyLabels: false, showHealthBadges: false }, false, "workflow-canvas workflow-canvas--no-latency workflow-canvas--no-badges"],
  ];
  for (const [nodes, settings, zoomedOut, expected] of cases) expect(canvasClassName(nodes, settings, zoomedOut)).toBe(expected);
});
