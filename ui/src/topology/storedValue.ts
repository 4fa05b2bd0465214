import type { Workflow, WorkflowNode } from "./model";
import { withEdgeStatuses, type WorkflowsData } from "./operations";

/**
 * Reads the stored workflows text. Anything else than a value of a known version and of the
 * expected shape is unreadable: the canvas and the checker would trip over a half-valid record
 * later, where nothing can be done about it any more. Enumerated texts (health, provider, types)
 * are only checked to be texts, since every view draws an unexpected value in its neutral style.
 *
 * Version 1: a node's health is "unknown" until a check or its provider said otherwise, and an
 * edge's status follows its ends. Version 0 gave palette nodes "healthy" before any check and
 * kept edge statuses from the last pass; such values are read and brought up to version 1.
 */

export const STORED_VERSION = 1;
const FIRST_VERSION = 0;

type Check = (value: unknown) => boolean;
type Fields = Record<string, unknown>;

const isObject = (value: unknown): value is Fields =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const isText: Check = (value) => typeof value === "string";
const isNumber: Check = (value) => typeof value === "number" && Number.isFinite(value);
const isFlag: Check = (value) => typeof value === "boolean";
const orNull =
  (check: Check): Check =>
  (value) =>
    value === null || check(value);
const listOf =
  (check: Check): Check =>
  (value) =>
    Array.isArray(value) && value.every(check);
const shape =
  (required: Record<string, Check>, optional: Record<string, Check> = {}): Check =>
  (value) =>
    isObject(value) &&
    Object.entries(required).every(([name, check]) => check(value[name])) &&
    Object.entries(optional).every(([name, check]) => !Object.hasOwn(value, name) || check(value[name]));

const isSettings = shape({
  pollingIntervalMs: isNumber,
  showLatencyLabels: isFlag,
  showHealthBadges: isFlag,
  alertsEnabled: isFlag,
  globalLatencyThresholdMs: isNumber,
  layoutAlgorithm: isText,
  color: isText,
});

const isNode = shape(
  {
    provider: isText,
    resourceType: isText,
    resourceId: isText,
    resourceName: isText,
    position: shape({ x: isNumber, y: isNumber }),
    health: isText,
    lastChecked: orNull(isText),
    latencyMs: orNull(isNumber),
    latencyHistory: listOf(isNumber),
    label: isText,
    tags: listOf(isText),
    healthEndpoint: orNull(isText),
    serviceUrl: orNull(isText),
    id: isText,
    workflowId: isText,
  },
  { statusExpectation: shape({ min: isNumber, max: isNumber }) },
);

const isEdge = shape(
  {
    source: isText,
    target: isText,
    connectionType: isText,
    label: isText,
    alertEnabled: isFlag,
    latencyThresholdMs: isNumber,
    downtimeAlert: isFlag,
    sourceLatencyMs: orNull(isNumber),
    targetLatencyMs: orNull(isNumber),
    edgeStatus: isText,
    id: isText,
    workflowId: isText,
  },
  { combinedLatencyHistory: listOf(isNumber) },
);

const isWorkflow = shape(
  {
    id: isText,
    name: isText,
    createdAt: isText,
    updatedAt: isText,
    nodes: listOf(isNode),
    edges: listOf(isEdge),
    settings: isSettings,
  },
  { description: isText },
);

export const isWorkflowRecord = isWorkflow as (value: unknown) => value is Workflow;

/** "healthy" without a check behind it was only the palette's starting value. */
const upgradeNode = (node: WorkflowNode): WorkflowNode =>
  node.health === "healthy" && node.lastChecked === null ? { ...node, health: "unknown" } : node;

/**
 * A workflow written before health had a source, as the current version holds it. A workflow
 * of the current version passes unchanged, so records from either may go through it.
 */
export function upgradeWorkflow(workflow: Workflow): Workflow {
  const nodes = workflow.nodes.map(upgradeNode);
  const upgraded = nodes.every((node, i) => node === workflow.nodes[i]) ? workflow : { ...workflow, nodes };
  return withEdgeStatuses(upgraded);
}

/** The persisted form: the two fields of the store and the version, nothing else. */
export function storedText(data: WorkflowsData): string {
  return JSON.stringify({
    state: { workflows: data.workflows, activeWorkflowId: data.activeWorkflowId },
    version: STORED_VERSION,
  });
}

/** The stored workflows at the current version, or null when the text is not a readable value. */
export function readStoredText(text: string): WorkflowsData | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isObject(value) || !isObject(value.state)) return null;
  if (value.version !== STORED_VERSION && value.version !== FIRST_VERSION) return null;
  const { workflows, activeWorkflowId } = value.state;
  if (!listOf(isWorkflow)(workflows) || !orNull(isText)(activeWorkflowId)) return null;
  const read = workflows as Workflow[];
  return {
    workflows: value.version === FIRST_VERSION ? read.map(upgradeWorkflow) : read,
    activeWorkflowId: activeWorkflowId as string | null,
  };
}
