import type { AlertBook } from "../alerting/alertBook";
import type { AlertNotice } from "../alerting/alertState";
import type { NotificationFields, TokenMap } from "../core/appStore";
import { withTimeLimit } from "../core/timeLimit";
import { KOYEB_API, RENDER_API, RESEND_API, VERCEL_API } from "../providers/origins";
import { classifyLatency, edgeStatusFor, type Health, type Workflow, type WorkflowEdge, type WorkflowNode } from "./model";
import { takesProviderState } from "./providerHealth";
import { findWorkflow, type WorkflowState } from "./workflowStore";

/**
 * One check pass of a workflow: probe every node that has a health endpoint, then write the
 * results into the store against its state at that moment and raise the alerts they call for.
 */

export const PROBE_TIMEOUT_MS = 5000;

export interface ProbeInit {
  headers: Record<string, string>;
  signal: AbortSignal;
}

/** Resolves when the endpoint answered (any status), rejects when it could not be reached. */
export type ProbeSend = (url: string, init: ProbeInit) => Promise<unknown>;

export interface PassDeps {
  workflows: { getState(): WorkflowState };
  tokens(): TokenMap;
  send: ProbeSend;
  notify(fields: NotificationFields): void;
  isDragging(): boolean;
  /** True when the results no longer tell of the endpoints (the machine slept under the pass): they are dropped. */
  discard?: () => boolean;
  /** How one endpoint is measured; the background monitor shares one probe among the passes that ask at once. */
  probe?: (url: string, headers: Record<string, string>) => Promise<ProbeResult>;
  /** Decides which of the pass's downtime records interrupt the user. */
  alerts: AlertBook;
  /** While true, an endpoint that could not be reached is "unknown": the machine, not the endpoint, is cut off. */
  offline?: () => boolean;
  /** Keeps every check for the node's uptime and latency figures. */
  history?: { record(key: string, ok: boolean, latencyMs: number | null, now: number): void };
  now?: () => Date;
  /** A monotonic clock in milliseconds. */
  clock?: () => number;
}

// Only these providers' tokens may travel, and only to their own API origin.
const TOKEN_ORIGINS: Partial<Record<string, string>> = {
  vercel: VERCEL_API,
  render: RENDER_API,
  resend: RESEND_API,
  koyeb: KOYEB_API,
};

function originOf(url: string): string | null {
  try {
    return new URL(url).origin;
  } catch {
    return null;
  }
}

export function probeHeaders(
  node: Pick<WorkflowNode, "provider" | "healthEndpoint">,
  tokens: TokenMap,
): Record<string, string> {
  const base = Object.hasOwn(TOKEN_ORIGINS, node.provider) ? TOKEN_ORIGINS[node.provider] : undefined;
  const token = base ? tokens[node.provider as keyof TokenMap] : "";
  const origin = node.healthEndpoint ? originOf(node.healthEndpoint) : null;
  if (!base || !token || origin === null || origin !== originOf(base)) return {};
  return { Authorization: `Bearer ${token}` };
}

/**
 * Milliseconds until the endpoint answered, or −1 when it did not within the limit. The limit
 * is armed before any back-off wait of the send, and the probe settles at the limit even when
 * a layer below never does.
 */
export async function measureLatency(
  url: string,
  headers: Record<string, string>,
  send: ProbeSend,
  clock: () => number = () => performance.now(),
): Promise<number> {
  return (await probeOnce(url, headers, send, clock)).latencyMs;
}

export interface ProbeResult {
  /** −1 when the endpoint did not answer within the limit. */
  latencyMs: number;
  /** The answer's status, when the transport tells it. */
  status: number | null;
}

export async function probeOnce(
  url: string,
  headers: Record<string, string>,
  send: ProbeSend,
  clock: () => number = () => performance.now(),
): Promise<ProbeResult> {
  const started = clock();
  try {
    const answer = await withTimeLimit((signal) => send(url, { headers, signal }), PROBE_TIMEOUT_MS);
    const status = (answer as { status?: unknown } | null)?.status;
    return { latencyMs: Math.round(clock() - started), status: typeof status === "number" ? status : null };
  } catch {
    return { latencyMs: -1, status: null };
  }
}

const isExpectation = (value: unknown): value is { min: number; max: number } => {
  const { min, max } = (value ?? {}) as { min?: unknown; max?: unknown };
  return typeof min === "number" && typeof max === "number" && Number.isFinite(min) && Number.isFinite(max) && min <= max;
};

/** A node's health from its probe: by latency, and "unhealthy" for a status its expectation rules out. */
export function probeHealth(result: ProbeResult, expectation: WorkflowNode["statusExpectation"]): Health {
  const { status } = result;
  const outside = isExpectation(expectation) && status !== null && (status < expectation.min || status > expectation.max);
  return outside ? "unhealthy" : classifyLatency(result.latencyMs);
}

const isProbed = (node: WorkflowNode): node is WorkflowNode & { healthEndpoint: string } =>
  typeof node.healthEndpoint === "string" && node.healthEndpoint !== "";

const nodeName = (node: WorkflowNode) => node.label || node.resourceName;
const latencyText = (ms: number | null) => (ms === null ? "—" : `${ms} ms`);
const above = (ms: number | null, threshold: number) => threshold > 0 && ms !== null && ms > threshold;

/** True only when the latency goes over the threshold now, not when it already was. */
export function crossedThreshold(before: readonly (number | null)[], after: readonly (number | null)[], threshold: number) {
  return !before.some((ms) => above(ms, threshold)) && after.some((ms) => above(ms, threshold));
}

export async function runCheckPass(workflowId: string | null, deps: PassDeps): Promise<void> {
  const snapshot = findWorkflow(deps.workflows.getState(), workflowId);
  if (!snapshot) return;
  const tokens = deps.tokens();
  const probe = deps.probe ?? ((url, headers) => probeOnce(url, headers, deps.send, deps.clock));
  const results: NodeProbe[] = await Promise.all(
    snapshot.nodes.filter(isProbed).map(async (node) => ({
      nodeId: node.id,
      ...(await probe(node.healthEndpoint, probeHeaders(node, tokens))),
    })),
  );
  // A store update in the middle of a drag would make the dragged node jump.
  if (deps.isDragging() || deps.discard?.()) return;
  if (!findWorkflow(deps.workflows.getState(), snapshot.id)) return;
  const notices = new Map([...applyNodeResults(snapshot, results, deps), ...checkProviderNodes(snapshot, deps)]);
  applyEdgeStatuses(snapshot, notices, deps);
}

/**
 * Nodes whose health their provider reports are checked against that report on every pass, as a
 * probed node is against its endpoint, so their downtime is raised, reminded and recovered alike.
 * Nothing known yet is no check.
 */
function checkProviderNodes(snapshot: Workflow, deps: PassDeps): PassNotices {
  const now = (deps.now?.() ?? new Date()).getTime();
  const notices = new Map<string, AlertNotice>();
  for (const node of findWorkflow(deps.workflows.getState(), snapshot.id)?.nodes ?? []) {
    if (!takesProviderState(node) || node.health === "unknown") continue;
    notices.set(node.id, deps.alerts.check(`${snapshot.id}:${node.id}`, node.health !== "unhealthy", now));
  }
  return notices;
}

/** The alert notice of each node this pass, by node id. */
type PassNotices = ReadonlyMap<string, AlertNotice>;

type NodeProbe = ProbeResult & { nodeId: string };

function applyNodeResults(snapshot: Workflow, results: readonly NodeProbe[], deps: PassDeps): PassNotices {
  const store = deps.workflows.getState();
  const checkedAt = deps.now?.() ?? new Date();
  const lastChecked = checkedAt.toISOString();
  const notices = new Map<string, AlertNotice>();
  const { alertsEnabled, globalLatencyThresholdMs } = snapshot.settings;
  for (const result of results) {
    const { nodeId, latencyMs } = result;
    const before = currentNode(deps, snapshot.id, nodeId);
    if (!before) continue;
    const measured = latencyMs >= 0 ? latencyMs : null;
    const cutOff = latencyMs < 0 && (deps.offline?.() ?? false);
    const health = cutOff ? "unknown" : probeHealth(result, before.statusExpectation);
    if (!cutOff) {
      const key = `${snapshot.id}:${nodeId}`;
      notices.set(nodeId, deps.alerts.check(key, health !== "unhealthy", checkedAt.getTime()));
      deps.history?.record(key, health !== "unhealthy", measured, checkedAt.getTime());
    }
    store.updateNodeHealth(snapshot.id, nodeId, health, measured, lastChecked);
    if (measured !== null) store.updateNodeLatencyHistory(snapshot.id, nodeId, measured);
    if (alertsEnabled && crossedThreshold([before.latencyMs], [measured], globalLatencyThresholdMs)) {
      deps.notify({
        service: before.provider,
        severity: "warning",
        title: `${nodeName(before)} supera ${globalLatencyThresholdMs} ms`,
        body: `Workflow: ${snapshot.name} · ${latencyText(measured)}`,
      });
    }
  }
  return notices;
}

function applyEdgeStatuses(snapshot: Workflow, notices: PassNotices, deps: PassDeps) {
  const store = deps.workflows.getState();
  const told = new Set<string>();
  for (const edge of snapshot.edges) {
    const source = currentNode(deps, snapshot.id, edge.source);
    const target = currentNode(deps, snapshot.id, edge.target);
    if (!source || !target) continue;
    const previous = currentEdge(deps, snapshot.id, edge.id) ?? edge;
    store.updateEdgeStatus(
      snapshot.id,
      edge.id,
      edgeStatusFor(source.health, target.health),
      source.latencyMs,
      target.latencyMs,
    );
    for (const alert of edgeAlerts(snapshot, edge, previous, source, target)) {
      const downtime = alert.severity === "error";
      deps.notify(downtime ? withAlertState(alert, target, notices, told) : alert);
    }
  }
  for (const node of recoveredWatchedNodes(snapshot, notices, deps)) {
    deps.notify({
      service: node.provider,
      severity: "success",
      title: `${nodeName(node)} vuelve a estar operativo`,
      body: `Workflow: ${snapshot.name}`,
      cause: nodeCause(snapshot, node),
    });
  }
}

/**
 * Every pass keeps its downtime record; only a raise or a reminder of the target's alert, once
 * per target, interrupts the user.
 */
function withAlertState(alert: NotificationFields, target: WorkflowNode, notices: PassNotices, told: Set<string>) {
  const notice = notices.get(target.id);
  const interrupts = (notice === "raise" || notice === "remind") && !told.has(target.id);
  if (interrupts) told.add(target.id);
  return interrupts ? alert : { ...alert, quiet: true };
}

function recoveredWatchedNodes(snapshot: Workflow, notices: PassNotices, deps: PassDeps): WorkflowNode[] {
  const current = findWorkflow(deps.workflows.getState(), snapshot.id);
  if (!current) return [];
  const watched = new Set(current.edges.filter((edge) => edge.alertEnabled && edge.downtimeAlert).map((edge) => edge.target));
  return current.nodes.filter((node) => watched.has(node.id) && notices.get(node.id) === "recover");
}

/** A node's outage and its recovery are one cause, whichever provider each record names. */
const nodeCause = (workflow: Workflow, node: WorkflowNode) => `node:${workflow.id}:${node.id}`;

/** The downtime record of every pass, and a latency record when the edge goes over its threshold. */
export function edgeAlerts(
  snapshot: Workflow,
  edge: WorkflowEdge,
  previous: WorkflowEdge,
  source: WorkflowNode,
  target: WorkflowNode,
): NotificationFields[] {
  if (!edge.alertEnabled) return [];
  const alerts: NotificationFields[] = [];
  const body = `Workflow: ${snapshot.name}`;
  if (edge.downtimeAlert && target.health === "unhealthy") {
    alerts.push({ service: source.provider, severity: "error", title: `${nodeName(target)} está caído`, body, cause: nodeCause(snapshot, target) });
  }
  const before = [previous.sourceLatencyMs, previous.targetLatencyMs];
  if (crossedThreshold(before, [source.latencyMs, target.latencyMs], edge.latencyThresholdMs)) {
    const name = edge.label || `${nodeName(source)} → ${nodeName(target)}`;
    alerts.push({
      service: source.provider,
      severity: "warning",
      title: `${name} supera ${edge.latencyThresholdMs} ms`,
      body: `${body} · ${latencyText(source.latencyMs)} / ${latencyText(target.latencyMs)}`,
    });
  }
  return alerts;
}

function currentNode(deps: PassDeps, workflowId: string, nodeId: string): WorkflowNode | undefined {
  return findWorkflow(deps.workflows.getState(), workflowId)?.nodes.find((node) => node.id === nodeId);
}

function currentEdge(deps: PassDeps, workflowId: string, edgeId: string): WorkflowEdge | undefined {
  return findWorkflow(deps.workflows.getState(), workflowId)?.edges.find((edge) => edge.id === edgeId);
}
