import {
  classifyLatency,
  defaultSettings,
  edgeStatusFor,
  HISTORY_LIMIT,
  type ContentAssertion,
  type EdgeAlertFields,
  type Health,
  type NewEdge,
  type NewNode,
  type Workflow,
  type WorkflowEdge,
  type WorkflowNode,
  type WorkflowSettings,
} from "./model";

/**
 * The store's changes as pure functions of its data. Every function returns the very same
 * object when nothing changes (a missing workflow, node or edge), so the store can tell a
 * no-op from a change and schedules no write for it; changed records are always new objects.
 */

export interface WorkflowsData {
  workflows: Workflow[];
  activeWorkflowId: string | null;
}

export interface LatencyEntry {
  nodeId: string;
  latencyMs: number;
}

/** A node's state as its provider reports it, for a node that has no endpoint to probe. */
export interface ProviderState {
  nodeId: string;
  health: Health;
  /** When the provider said so. */
  checkedAt: string;
}

export const COPY_SUFFIX = " (copia)";

type Change<T> = (value: T) => T;

function replaceById<T extends { id: string }>(list: T[], id: string, change: Change<T>): T[] {
  const index = list.findIndex((item) => item.id === id);
  if (index < 0) return list;
  const changed = change(list[index]);
  if (changed === list[index]) return list;
  return list.map((item, i) => (i === index ? changed : item));
}

function changeWorkflow(data: WorkflowsData, workflowId: string, change: Change<Workflow>): WorkflowsData {
  const workflows = replaceById(data.workflows, workflowId, change);
  return workflows === data.workflows ? data : { ...data, workflows };
}

function changeNode(data: WorkflowsData, workflowId: string, nodeId: string, change: Change<WorkflowNode>) {
  return changeWorkflow(data, workflowId, (workflow) => {
    const nodes = replaceById(workflow.nodes, nodeId, change);
    return nodes === workflow.nodes ? workflow : { ...workflow, nodes };
  });
}

function changeEdge(data: WorkflowsData, workflowId: string, edgeId: string, change: Change<WorkflowEdge>) {
  return changeWorkflow(data, workflowId, (workflow) => {
    const edges = replaceById(workflow.edges, edgeId, change);
    return edges === workflow.edges ? workflow : { ...workflow, edges };
  });
}

const bumped = (workflow: Workflow, now: string): Workflow => ({ ...workflow, updatedAt: now });

/**
 * Every edge's status from its two ends as they are now; an end that is gone counts as unknown.
 * Called after each change of a node's health and for each new edge, so an edge never shows a
 * status its ends no longer have. Edges whose status stands are kept as they are.
 */
export function withEdgeStatuses(workflow: Workflow): Workflow {
  const health = new Map(workflow.nodes.map((node) => [node.id, node.health]));
  const status = (edge: WorkflowEdge) => edgeStatusFor(health.get(edge.source) ?? "unknown", health.get(edge.target) ?? "unknown");
  if (workflow.edges.every((edge) => edge.edgeStatus === status(edge))) return workflow;
  return {
    ...workflow,
    edges: workflow.edges.map((edge) => (edge.edgeStatus === status(edge) ? edge : { ...edge, edgeStatus: status(edge) })),
  };
}

/** A change of nodes' health, with the edges brought in line with it. */
function changeHealth(data: WorkflowsData, workflowId: string, change: Change<Workflow>): WorkflowsData {
  return changeWorkflow(data, workflowId, (workflow) => {
    const changed = change(workflow);
    return changed === workflow ? workflow : withEdgeStatuses(changed);
  });
}

function changeNodeHealth(data: WorkflowsData, workflowId: string, nodeId: string, change: Change<WorkflowNode>) {
  return changeHealth(data, workflowId, (workflow) => {
    const nodes = replaceById(workflow.nodes, nodeId, change);
    return nodes === workflow.nodes ? workflow : { ...workflow, nodes };
  });
}

function withLatency(history: readonly number[], latencyMs: number): number[] {
  return [...history, latencyMs].slice(-HISTORY_LIMIT);
}

export function createWorkflow(
  data: WorkflowsData,
  id: string,
  name: string,
  description: string | undefined,
  now: string,
): WorkflowsData {
  const workflow: Workflow = {
    id,
    name,
    ...(description === undefined ? {} : { description }),
    createdAt: now,
    updatedAt: now,
    nodes: [],
    edges: [],
    settings: defaultSettings(),
  };
  return { workflows: [...data.workflows, workflow], activeWorkflowId: id };
}

export function renameWorkflow(data: WorkflowsData, workflowId: string, name: string, now: string): WorkflowsData {
  return changeWorkflow(data, workflowId, (workflow) => ({ ...bumped(workflow, now), name }));
}

/** The trimmed text becomes the description; a blank one removes it. */
export function describeWorkflow(
  data: WorkflowsData,
  workflowId: string,
  description: string,
  now: string,
): WorkflowsData {
  const text = description.trim();
  return changeWorkflow(data, workflowId, (workflow) => ({
    id: workflow.id,
    name: workflow.name,
    ...(text === "" ? {} : { description: text }),
    createdAt: workflow.createdAt,
    updatedAt: now,
    nodes: workflow.nodes,
    edges: workflow.edges,
    settings: workflow.settings,
  }));
}

export function duplicateWorkflow(
  data: WorkflowsData,
  workflowId: string,
  copyId: string,
  now: string,
): WorkflowsData {
  const original = data.workflows.find((workflow) => workflow.id === workflowId);
  if (!original) return data;
  const copy: Workflow = {
    ...original,
    id: copyId,
    name: original.name + COPY_SUFFIX,
    createdAt: now,
    updatedAt: now,
    nodes: original.nodes.map((node) => ({ ...node, workflowId: copyId })),
    edges: original.edges.map((edge) => ({ ...edge, workflowId: copyId })),
    settings: { ...original.settings },
  };
  return { ...data, workflows: [...data.workflows, copy] };
}

/**
 * Appends an imported workflow under a fresh id, so importing a file twice, or next to the
 * workflow it came from, never overwrites anything; records are rebuilt field by field.
 */
export function importWorkflow(data: WorkflowsData, workflow: Workflow, id: string): WorkflowsData {
  const copy: Workflow = {
    id,
    name: workflow.name,
    ...(workflow.description === undefined ? {} : { description: workflow.description }),
    createdAt: workflow.createdAt,
    updatedAt: workflow.updatedAt,
    nodes: workflow.nodes.map((node) => nodeRecord(node, node.id, id)),
    edges: workflow.edges.map((edge) => edgeRecord(edge, edge.id, id)),
    settings: { ...defaultSettings(), ...pickSettings(workflow.settings) },
  };
  return { ...data, workflows: [...data.workflows, copy] };
}

function pickSettings(settings: WorkflowSettings): WorkflowSettings {
  const { pollingIntervalMs, showLatencyLabels, showHealthBadges, alertsEnabled, globalLatencyThresholdMs, layoutAlgorithm, color } =
    settings;
  return { pollingIntervalMs, showLatencyLabels, showHealthBadges, alertsEnabled, globalLatencyThresholdMs, layoutAlgorithm, color };
}

export function deleteWorkflow(data: WorkflowsData, workflowId: string): WorkflowsData {
  const workflows = data.workflows.filter((workflow) => workflow.id !== workflowId);
  if (workflows.length === data.workflows.length) return data;
  const activeWorkflowId =
    data.activeWorkflowId === workflowId ? (workflows[0]?.id ?? null) : data.activeWorkflowId;
  return { workflows, activeWorkflowId };
}

export function setActiveWorkflow(data: WorkflowsData, workflowId: string | null): WorkflowsData {
  return data.activeWorkflowId === workflowId ? data : { ...data, activeWorkflowId: workflowId };
}

export function updateWorkflowSettings(
  data: WorkflowsData,
  workflowId: string,
  settings: Partial<WorkflowSettings>,
  now: string,
): WorkflowsData {
  return changeWorkflow(data, workflowId, (workflow) => ({
    ...bumped(workflow, now),
    settings: { ...workflow.settings, ...settings },
  }));
}

/** Fields in record order, whatever order the caller wrote them in; strays are left out. */
function nodeRecord(node: NewNode, id: string, workflowId: string): WorkflowNode {
  return {
    provider: node.provider,
    resourceType: node.resourceType,
    resourceId: node.resourceId,
    resourceName: node.resourceName,
    position: { x: node.position.x, y: node.position.y },
    health: node.health,
    lastChecked: node.lastChecked,
    latencyMs: node.latencyMs,
    latencyHistory: [...node.latencyHistory],
    label: node.label,
    tags: [...node.tags],
    healthEndpoint: node.healthEndpoint,
    serviceUrl: node.serviceUrl,
    id,
    workflowId,
    ...(node.statusExpectation
      ? { statusExpectation: { min: node.statusExpectation.min, max: node.statusExpectation.max } }
      : {}),
    ...(node.check ? { check: { ...node.check } } : {}),
    ...(node.assertion ? { assertion: { ...node.assertion } } : {}),
  };
}

function edgeRecord(edge: NewEdge, id: string, workflowId: string): WorkflowEdge {
  return {
    source: edge.source,
    target: edge.target,
    connectionType: edge.connectionType,
    label: edge.label,
    alertEnabled: edge.alertEnabled,
    latencyThresholdMs: edge.latencyThresholdMs,
    downtimeAlert: edge.downtimeAlert,
    sourceLatencyMs: edge.sourceLatencyMs,
    targetLatencyMs: edge.targetLatencyMs,
    edgeStatus: edge.edgeStatus,
    id,
    workflowId,
    ...(edge.combinedLatencyHistory ? { combinedLatencyHistory: [...edge.combinedLatencyHistory] } : {}),
  };
}

export function addNode(data: WorkflowsData, workflowId: string, node: NewNode, id: string, now: string) {
  return changeWorkflow(data, workflowId, (workflow) => ({
    ...bumped(workflow, now),
    nodes: [...workflow.nodes, nodeRecord(node, id, workflowId)],
  }));
}

export function updateNodePosition(
  data: WorkflowsData,
  workflowId: string,
  nodeId: string,
  position: { x: number; y: number },
) {
  return changeNode(data, workflowId, nodeId, (node) => ({ ...node, position: { x: position.x, y: position.y } }));
}

export function updateNodeHealth(
  data: WorkflowsData,
  workflowId: string,
  nodeId: string,
  health: Health,
  latencyMs: number | null,
  lastChecked: string,
) {
  return changeNodeHealth(data, workflowId, nodeId, (node) => ({ ...node, health, latencyMs, lastChecked }));
}

/** Sets the health of nodes told by their provider; nodes whose health and time stand are kept. */
export function applyProviderStates(data: WorkflowsData, workflowId: string, states: readonly ProviderState[]) {
  const byNode = new Map(states.map((state) => [state.nodeId, state]));
  return changeHealth(data, workflowId, (workflow) => {
    let changed = false;
    const nodes = workflow.nodes.map((node) => {
      const state = byNode.get(node.id);
      if (!state || (state.health === node.health && state.checkedAt === node.lastChecked)) return node;
      changed = true;
      return { ...node, health: state.health, lastChecked: state.checkedAt };
    });
    return changed ? { ...workflow, nodes } : workflow;
  });
}

/** Applies a batch of results; only the first entry of a node counts. */
export function batchUpdateNodeHealth(
  data: WorkflowsData,
  workflowId: string,
  entries: readonly LatencyEntry[],
  now: string,
) {
  return changeHealth(data, workflowId, (workflow) => {
    const firstEntry = new Map<string, number>();
    for (const { nodeId, latencyMs } of entries) if (!firstEntry.has(nodeId)) firstEntry.set(nodeId, latencyMs);
    if (!workflow.nodes.some((node) => firstEntry.has(node.id))) return workflow;
    const nodes = workflow.nodes.map((node) => {
      const latencyMs = firstEntry.get(node.id);
      if (latencyMs === undefined) return node;
      return {
        ...node,
        health: classifyLatency(latencyMs),
        latencyMs: latencyMs >= 0 ? latencyMs : null,
        latencyHistory: withLatency(node.latencyHistory, latencyMs),
        lastChecked: now,
      };
    });
    return { ...workflow, nodes };
  });
}

export function updateNodeLatencyHistory(data: WorkflowsData, workflowId: string, nodeId: string, latencyMs: number) {
  return changeNode(data, workflowId, nodeId, (node) => ({
    ...node,
    latencyMs,
    latencyHistory: withLatency(node.latencyHistory, latencyMs),
  }));
}

/** Absent (undefined) brings back the plain rule: any answer counts as up. */
export function updateNodeStatusExpectation(
  data: WorkflowsData,
  workflowId: string,
  nodeId: string,
  expectation: { min: number; max: number } | undefined,
) {
  return changeNode(data, workflowId, nodeId, (node) => {
    if (!expectation && !node.statusExpectation) return node;
    const { statusExpectation: _dropped, ...rest } = node;
    return expectation ? { ...rest, statusExpectation: { min: expectation.min, max: expectation.max } } : rest;
  });
}

/** Undefined switches the node's content assertion off. */
export function updateNodeAssertion(data: WorkflowsData, workflowId: string, nodeId: string, assertion: ContentAssertion | undefined) {
  return changeNode(data, workflowId, nodeId, (node) => {
    const { assertion: _dropped, ...rest } = node;
    return assertion ? { ...rest, assertion: { ...assertion } } : rest;
  });
}

export function updateNodeLabel(data: WorkflowsData, workflowId: string, nodeId: string, label: string) {
  return changeNode(data, workflowId, nodeId, (node) => ({ ...node, label }));
}

/** The node goes together with every edge that starts or ends at it. */
export function removeNode(data: WorkflowsData, workflowId: string, nodeId: string) {
  return changeWorkflow(data, workflowId, (workflow) => {
    if (!workflow.nodes.some((node) => node.id === nodeId)) return workflow;
    return {
      ...workflow,
      nodes: workflow.nodes.filter((node) => node.id !== nodeId),
      edges: workflow.edges.filter((edge) => edge.source !== nodeId && edge.target !== nodeId),
    };
  });
}

/**
 * Ends are not checked and parallel edges are allowed: the canvas decides what to connect. The
 * edge's status comes from its ends, whatever the caller gave.
 */
export function addEdge(data: WorkflowsData, workflowId: string, edge: NewEdge, id: string) {
  return changeWorkflow(data, workflowId, (workflow) =>
    withEdgeStatuses({ ...workflow, edges: [...workflow.edges, edgeRecord(edge, id, workflowId)] }),
  );
}

export function updateEdgeStatus(
  data: WorkflowsData,
  workflowId: string,
  edgeId: string,
  edgeStatus: Health,
  sourceLatencyMs: number | null,
  targetLatencyMs: number | null,
) {
  return changeEdge(data, workflowId, edgeId, (edge) => {
    const changed = { ...edge, edgeStatus, sourceLatencyMs, targetLatencyMs };
    // A sum with a missing end would read as a sudden drop; such a pass adds no point.
    if (sourceLatencyMs === null || targetLatencyMs === null) return changed;
    const combined = sourceLatencyMs + targetLatencyMs;
    return { ...changed, combinedLatencyHistory: withLatency(edge.combinedLatencyHistory ?? [], combined) };
  });
}

export function updateEdgeAlerts(data: WorkflowsData, workflowId: string, edgeId: string, fields: EdgeAlertFields) {
  const { alertEnabled, latencyThresholdMs, downtimeAlert } = fields;
  const known = Object.fromEntries(
    Object.entries({ alertEnabled, latencyThresholdMs, downtimeAlert }).filter(([, value]) => value !== undefined),
  );
  return changeEdge(data, workflowId, edgeId, (edge) => ({ ...edge, ...known }));
}

export function updateEdgeConnectionType(
  data: WorkflowsData,
  workflowId: string,
  edgeId: string,
  connectionType: WorkflowEdge["connectionType"],
) {
  return changeEdge(data, workflowId, edgeId, (edge) => ({ ...edge, connectionType }));
}

export function removeEdge(data: WorkflowsData, workflowId: string, edgeId: string) {
  return changeWorkflow(data, workflowId, (workflow) => {
    const edges = workflow.edges.filter((edge) => edge.id !== edgeId);
    return edges.length === workflow.edges.length ? workflow : { ...workflow, edges };
  });
}
