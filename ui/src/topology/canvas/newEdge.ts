import type { NewEdge, Workflow } from "../model";

/** A fresh connection between two nodes, labelled after its ends. */
export function newEdge(workflow: Pick<Workflow, "nodes">, source: string, target: string): NewEdge {
  const from = workflow.nodes.find((node) => node.id === source);
  const to = workflow.nodes.find((node) => node.id === target);
  return {
    source,
    target,
    connectionType: "http_call",
    label: from && to ? `${from.label} → ${to.label}` : "",
    alertEnabled: false,
    latencyThresholdMs: 500,
    downtimeAlert: true,
    sourceLatencyMs: null,
    targetLatencyMs: null,
    edgeStatus: "healthy",
  };
}
