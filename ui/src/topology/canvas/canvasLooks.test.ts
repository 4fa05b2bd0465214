import { expect, it } from "vitest";
import { canvasClassName, LARGE_CANVAS_NODES } from "./canvasLooks";

it("adds the size class and one class per switched-off display setting", () => {
  const shown = { showLatencyLabels: true, showHealthBadges: true };
  const cases: [number, typeof shown | undefined, string][] = [
    [3, shown, "workflow-canvas"],
    [3, undefined, "workflow-canvas"],
    [LARGE_CANVAS_NODES, shown, "workflow-canvas workflow-canvas--large"],
    [3, { ...shown, showLatencyLabels: false }, "workflow-canvas workflow-canvas--no-latency"],
    [3, { showLatencyLabels: false, showHealthBadges: false }, "workflow-canvas workflow-canvas--no-latency workflow-canvas--no-badges"],
  ];
  for (const [nodes, settings, expected] of cases) expect(canvasClassName(nodes, settings)).toBe(expected);
});
