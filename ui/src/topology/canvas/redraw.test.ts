import type { EdgeProps, NodeProps } from "@xyflow/react";
import { describe, expect, it } from "vitest";
import type { WorkflowEdge, WorkflowNode } from "../model";
import { newEdge, newNode } from "../testing";
import { sameEdgeLook } from "./FlowEdge";
import { syncNodes, type FlowEdgeType, type ServiceNodeType } from "./flowElements";
import { sameNodeLook } from "./ServiceNode";

const node: WorkflowNode = { ...newNode({ latencyMs: 120, latencyHistory: [100, 120] }), id: "n1", workflowId: "w" };
const edge: WorkflowEdge = { ...newEdge("a", "b"), id: "e1", workflowId: "w" };

const nodeProps = (record: WorkflowNode, extra: object = {}) =>
  ({ id: record.id, data: { record }, selected: false, dragging: false, positionAbsoluteX: 0, positionAbsoluteY: 0, ...extra }) as unknown as NodeProps<ServiceNodeType>;
const edgeProps = (record: WorkflowEdge, extra: object = {}) =>
  ({ id: record.id, data: { record }, selected: false, sourceX: 0, sourceY: 0, targetX: 100, targetY: 50, ...extra }) as unknown as EdgeProps<FlowEdgeType>;

describe("node cards redraw only when what they show changes", () => {
  it.each<[string, NodeProps<ServiceNodeType>, boolean]>([
    ["a check pass that changed nothing shown", nodeProps({ ...node, lastChecked: "2026-01-01T00:00:00.000Z" }), true],
    ["a move", nodeProps({ ...node, position: { x: 500, y: 500 } }, { positionAbsoluteX: 500, dragging: true }), true],
    ["a new endpoint", nodeProps({ ...node, healthEndpoint: "https://x.example" }), true],
    ["selection", nodeProps(node, { selected: true }), false],
    ["health", nodeProps({ ...node, health: "degraded" }), false],
    ["latency", nodeProps({ ...node, latencyMs: 121 }), false],
    ["label", nodeProps({ ...node, label: "API" }), false],
    ["a new history list with equal values", nodeProps({ ...node, latencyHistory: [100, 120] }), false],
    ["resource type", nodeProps({ ...node, resourceType: "custom" }), false],
    ["provider", nodeProps({ ...node, provider: node.provider === "github" ? "koyeb" : "github" }), false],
  ])("%s", (_name, next, same) => {
    expect(sameNodeLook(nodeProps(node), next)).toBe(same);
  });
});

describe("edges redraw only when what they show changes", () => {
  it.each<[string, EdgeProps<FlowEdgeType>, boolean]>([
    ["alert settings", edgeProps({ ...edge, alertEnabled: true, latencyThresholdMs: 900 }), true],
    ["selection", edgeProps(edge, { selected: true }), false],
    ["an end moved", edgeProps(edge, { targetX: 116 }), false],
    ["status", edgeProps({ ...edge, edgeStatus: "unhealthy" }), false],
    ["source latency", edgeProps({ ...edge, sourceLatencyMs: 40 }), false],
    ["target latency", edgeProps({ ...edge, targetLatencyMs: 40 }), false],
    ["label", edgeProps({ ...edge, label: "x" }), false],
    ["connection type", edgeProps({ ...edge, connectionType: "database" }), false],
  ])("%s", (_name, next, same) => {
    expect(sameEdgeLook(edgeProps(edge), next)).toBe(same);
  });
});

describe("canvas nodes follow the store", () => {
  it("keep the canvas's own node for an unchanged record, with its drag position and selection", () => {
    const other = { ...node, id: "n2" };
    const first = syncNodes([], [node, other]);
    const dragged = [{ ...first[0], position: { x: 999, y: 0 }, selected: true }, first[1]];
    expect(syncNodes(dragged, [node, other])).toBe(dragged);

    const moved = { ...other, health: "unhealthy" as const };
    const next = syncNodes(dragged, [node, moved]);
    expect(next[0]).toBe(dragged[0]);
    expect(next[1].data.record).toBe(moved);
    expect(syncNodes(next, [moved]).map((n) => n.id)).toEqual(["n2"]);
  });
});
