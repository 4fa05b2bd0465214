import type { AlertBook } from "../alerting/alertBook";
import type { AlertNotice } from "../alerting/alertState";
import type { NotificationFields, TokenMap } from "../core/appStore";
import { withTimeLimit } from "../core/timeLimit";
import { KOYEB_API, RENDER_API, RESEND_API, VERCEL_API } from "../providers/origins";
import { incidentsOf, type Incident } from "../alerting/incidents";
import { takeWarning, expiryDate, type CertificateMemory } from "./checks/certificates";
import { nodeKey, type CheckFacts } from "./checks/checkFacts";
import { assertionOf, nodeCheckOf } from "./checks/nodeTargets";
import { checkVerdict, daysText, type CheckResult } from "./checks/verdict";
import { edgeStatusFor, type ContentAssertion, type Health, type NodeCheck, type Workflow, type WorkflowEdge, type WorkflowNode } from "./model";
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
  /** What the body must hold; the host then answers the verdict, never the body. */
  assert?: ContentAssertion;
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
  probe?: (url: string, headers: Record<string, string>, assert?: ContentAssertion) => Promise<ProbeResult>;
  /** How a TCP or DNS node is checked. */
  netCheck?: (check: NodeCheck) => Promise<CheckResult>;
  /** Keeps what each check found beyond health and latency, for the inspector. */
  facts?: { record(key: string, facts: CheckFacts): void };
  /** Which certificate warnings were already given. */
  certificates?: CertificateMemory;
  /** Decides which of the pass's downtime records interrupt the user. */
  alerts: AlertBook;
  /** While true, an endpoint that could not be reached is "unknown": the machine, not the endpoint, is cut off. */
  offline?: () => boolean;
  /** Keeps every check for the node's uptime and latency figures. */
  history?: { record(key: string, ok: boolean, latencyMs: number | null, now: number): void };
  /** Keeps the incident log: told the workflow's outages after each pass. */
  incidents?: { track(workflow: Workflow, outages: Incident[], at: number): unknown };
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

export type ProbeResult = CheckResult;

/** The facts the transport found on the answer beside its status (see probeTransport). */
const answerFacts = (answer: unknown): Omit<CheckResult, "latencyMs" | "status"> =>
  ((answer as { facts?: Omit<CheckResult, "latencyMs" | "status"> } | null)?.facts ?? {});

export async function probeOnce(
  url: string,
  headers: Record<string, string>,
  send: ProbeSend,
  clock: () => number = () => performance.now(),
  assert?: ContentAssertion,
): Promise<ProbeResult> {
  const started = clock();
  try {
    const answer = await withTimeLimit((signal) => send(url, { headers, signal, ...(assert ? { assert } : {}) }), PROBE_TIMEOUT_MS);
    const status = (answer as { status?: unknown } | null)?.status;
    return { latencyMs: Math.round(clock() - started), status: typeof status === "number" ? status : null, ...answerFacts(answer) };
  } catch {
    return { latencyMs: -1, status: null };
  }
}

/** A node's health from its probe: by latency, status, content and certificate. */
export function probeHealth(result: ProbeResult, expectation: WorkflowNode["statusExpectation"]): Health {
  return checkVerdict(result, expectation).health;
}

const isProbed = (node: WorkflowNode): node is WorkflowNode & { healthEndpoint: string } =>
  typeof node.healthEndpoint === "string" && node.healthEndpoint !== "";

/** How the pass checks the node, or null for a node it does not check. */
function checkOf(node: WorkflowNode, deps: PassDeps, tokens: TokenMap): (() => Promise<CheckResult>) | null {
  const target = nodeCheckOf(node);
  if (target) return deps.netCheck ? () => deps.netCheck!(target) : null;
  if (!isProbed(node)) return null;
  const assert = assertionOf(node) ?? undefined;
  const probe = deps.probe ?? ((url, headers, assertion) => probeOnce(url, headers, deps.send, deps.clock, assertion));
  return () => probe(node.healthEndpoint, probeHeaders(node, tokens), assert);
}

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
  const checks = snapshot.nodes.flatMap((node) => {
    const check = checkOf(node, deps, tokens);
    return check ? [{ nodeId: node.id, check }] : [];
  });
  const results: NodeProbe[] = await Promise.all(checks.map(async ({ nodeId, check }) => ({ nodeId, ...(await check()) })));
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
    const verdict = cutOff ? { health: "unknown" as const, reason: null } : checkVerdict(result, before.statusExpectation);
    const { health } = verdict;
    const key = nodeKey(snapshot.id, nodeId);
    if (!cutOff) {
      notices.set(nodeId, deps.alerts.check(key, health !== "unhealthy", checkedAt.getTime()));
      deps.history?.record(key, health !== "unhealthy", measured, checkedAt.getTime());
    }
    const { nodeId: _id, ...found } = result;
    deps.facts?.record(key, { result: found, verdict, checkedAt: lastChecked });
    warnOfCertificate(snapshot, before, result, deps);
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

/** One warning as a certificate comes within 14, 3 and 1 days of its end. */
function warnOfCertificate(snapshot: Workflow, node: WorkflowNode, result: CheckResult, deps: PassDeps) {
  const { tls } = result;
  if (!tls || result.tlsError || !deps.certificates) return;
  const days = takeWarning(deps.certificates, nodeKey(snapshot.id, node.id), tls);
  if (days === null) return;
  deps.notify({
    service: node.provider,
    severity: "warning",
    title: `El certificado de ${nodeName(node)} caduca en ${daysText(Math.max(tls.daysLeft, 0))}`,
    body: `Workflow: ${snapshot.name} · vence el ${expiryDate(tls)} · emisor ${tls.issuer}`,
    cause: `certificate:${nodeKey(snapshot.id, node.id)}`,
  });
}

function applyEdgeStatuses(snapshot: Workflow, notices: PassNotices, deps: PassDeps) {
  const store = deps.workflows.getState();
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
    for (const alert of edgeAlerts(snapshot, edge, previous, source, target)) deps.notify(alert);
  }
  const current = findWorkflow(store, snapshot.id);
  if (!current) return;
  announceIncidents(current, notices, deps);
  announceRecoveries(snapshot, current, notices, deps);
  deps.incidents?.track(current, workflowIncidents(current), (deps.now?.() ?? new Date()).getTime());
}

/** The outages of a workflow as its nodes' health tells them now. */
export function workflowIncidents(workflow: Pick<Workflow, "nodes" | "edges">): Incident[] {
  return incidentsOf({ nodes: workflow.nodes.map((node) => ({ id: node.id, failing: node.health === "unhealthy" })), edges: workflow.edges });
}

const watches = (edge: WorkflowEdge) => edge.alertEnabled && edge.downtimeAlert;

/** The edge whose alerts the incident goes out under: one watching its root, else one of the nodes it affects. */
function watchingEdge(workflow: Workflow, incident: Incident): WorkflowEdge | undefined {
  const watching = workflow.edges.filter(watches);
  return watching.find((edge) => edge.target === incident.root) ?? watching.find((edge) => incident.affected.includes(edge.target));
}

const namesOf = (workflow: Workflow, ids: readonly string[]) =>
  ids.map((id) => workflow.nodes.find((node) => node.id === id)).flatMap((node) => (node ? [nodeName(node)] : []));

/**
 * One downtime record per outage on every pass, named by its root and the nodes it takes down
 * with it; only a raise or a reminder of the root's alert interrupts the user.
 */
function announceIncidents(workflow: Workflow, notices: PassNotices, deps: PassDeps) {
  for (const incident of workflowIncidents(workflow)) {
    const edge = watchingEdge(workflow, incident);
    const root = workflow.nodes.find((node) => node.id === incident.root);
    if (!edge || !root) continue;
    const source = workflow.nodes.find((node) => node.id === edge.source);
    const affected = namesOf(workflow, incident.affected);
    const notice = notices.get(root.id);
    deps.notify({
      service: source?.provider ?? root.provider,
      severity: "error",
      title: affected.length ? `${nodeName(root)} caído — afecta a ${affected.join(", ")}` : `${nodeName(root)} está caído`,
      body: `Workflow: ${workflow.name}`,
      cause: nodeCause(workflow, root),
      ...(notice === "raise" || notice === "remind" ? {} : { quiet: true }),
    });
  }
}

/**
 * A root's recovery tells the end of its whole outage; the nodes it had taken down say nothing of
 * their own. The outages are those of the pass's start, before its results.
 */
function announceRecoveries(snapshot: Workflow, workflow: Workflow, notices: PassNotices, deps: PassDeps) {
  const before = workflowIncidents(snapshot);
  const folded = new Set(before.flatMap((incident) => incident.affected));
  const watched = new Set(workflow.edges.filter(watches).map((edge) => edge.target));
  for (const node of workflow.nodes) {
    if (notices.get(node.id) !== "recover" || folded.has(node.id)) continue;
    const incident = before.find((each) => each.root === node.id);
    if (!(incident ? watchingEdge(workflow, incident) : watched.has(node.id))) continue;
    const affected = incident ? namesOf(workflow, incident.affected) : [];
    deps.notify({
      service: node.provider,
      severity: "success",
      title: `${nodeName(node)} vuelve a estar operativo`,
      body: affected.length ? `Workflow: ${workflow.name} · fin del incidente, afectaba a ${affected.join(", ")}` : `Workflow: ${workflow.name}`,
      cause: nodeCause(workflow, node),
    });
  }
}

/** A node's outage and its recovery are one cause, whichever provider each record names. */
const nodeCause = (workflow: Workflow, node: WorkflowNode) => `node:${workflow.id}:${node.id}`;

/** A latency record when the edge goes over its threshold; downtime is told per outage. */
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
