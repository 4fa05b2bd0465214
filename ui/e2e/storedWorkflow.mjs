// Workflows as the workflow store keeps them in local storage, for tests and benchmarks that
// start with one open in the editor. Every field the store checks is filled; callers set the
// ones their case is about.

/** A stored node of workflow `workflowId`. */
export function storedNode(workflowId, fields) {
  return {
    provider: "external",
    resourceType: "external_api",
    resourceId: fields.id,
    resourceName: fields.label ?? fields.id,
    position: { x: 0, y: 0 },
    health: "unknown",
    lastChecked: null,
    latencyMs: null,
    latencyHistory: [],
    label: fields.label ?? fields.id,
    tags: [],
    healthEndpoint: null,
    serviceUrl: null,
    workflowId,
    ...fields,
  };
}

/** A stored edge of workflow `workflowId`, alerts off unless `fields` says otherwise. */
export function storedEdge(workflowId, fields) {
  return {
    connectionType: "http",
    label: "",
    alertEnabled: false,
    latencyThresholdMs: 0,
    downtimeAlert: false,
    sourceLatencyMs: null,
    targetLatencyMs: null,
    edgeStatus: "unknown",
    workflowId,
    ...fields,
  };
}

/**
 * The stored text of a workflow list holding this one workflow, open in the editor; checks run on
 * demand. It is written in the first stored version, which the store still reads and upgrades as
 * it loads: a node "healthy" without a check becomes unknown, and edges take their ends' status.
 */
export function storedWorkflows({ id, name, nodes, edges, settings = {} }) {
  const at = new Date().toISOString();
  const workflow = {
    id,
    name,
    createdAt: at,
    updatedAt: at,
    nodes,
    edges,
    settings: {
      pollingIntervalMs: 0,
      showLatencyLabels: true,
      showHealthBadges: true,
      alertsEnabled: false,
      globalLatencyThresholdMs: 0,
      layoutAlgorithm: "manual",
      color: "#6366f1",
      ...settings,
    },
  };
  return JSON.stringify({ state: { workflows: [workflow], activeWorkflowId: id }, version: 0 });
}
