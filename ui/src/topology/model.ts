import type { ProviderId } from "../core/providers";
import { LITERAL_COLORS } from "../styles/literalColors";

/** Records of the workflow graphs and the fixed tables the topology views draw from. */

export type Health = "healthy" | "degraded" | "unhealthy" | "unknown";
export type NodeProvider = ProviderId | "external";
export type LayoutAlgorithm = "manual" | "dagre-lr" | "dagre-tb";

export type ResourceType =
  | "vercel_project"
  | "render_service"
  | "koyeb_app"
  | "koyeb_service"
  | "resend_domain"
  | "resend_audience"
  | "github_repo"
  | "external_api"
  | "tcp_check"
  | "dns_check"
  | "custom";

export type ConnectionType =
  | "http_call"
  | "email_trigger"
  | "deploy_trigger"
  | "data_flow"
  | "database"
  | "auth"
  | "custom";

export interface Position {
  x: number;
  y: number;
}

export interface StatusRange {
  min: number;
  max: number;
}

/** What a new node with an endpoint expects: an answer, or a redirect, that says the service works. */
export const DEFAULT_STATUS_RANGE: StatusRange = Object.freeze({ min: 200, max: 399 });

export interface WorkflowSettings {
  /** 0 means checks run only when asked for. */
  pollingIntervalMs: number;
  showLatencyLabels: boolean;
  showHealthBadges: boolean;
  alertsEnabled: boolean;
  /** 0 switches the node latency alert off. */
  globalLatencyThresholdMs: number;
  layoutAlgorithm: LayoutAlgorithm;
  color: string;
}

export interface WorkflowNode {
  provider: NodeProvider;
  resourceType: ResourceType;
  resourceId: string;
  resourceName: string;
  position: Position;
  health: Health;
  lastChecked: string | null;
  latencyMs: number | null;
  /** Oldest first, at most HISTORY_LIMIT. */
  latencyHistory: number[];
  label: string;
  tags: string[];
  /** Null: never probed. */
  healthEndpoint: string | null;
  serviceUrl: string | null;
  id: string;
  workflowId: string;
  /**
   * Absent: any answer counts by its latency alone (nodes stored before new nodes got a range).
   * Present: an answer outside [min, max] is "unhealthy".
   */
  statusExpectation?: StatusRange;
  /** A TCP or DNS node's target; such a node has no health endpoint. */
  check?: NodeCheck;
  /** Opt-in: what the body of the endpoint's answer must hold. */
  assertion?: ContentAssertion;
}

export type NodeCheck = { kind: "tcp"; host: string; port: number } | { kind: "dns"; name: string; expect?: string };

/** Judged by the host on the first 64 KiB of the body, which never reaches the document. */
export type ContentAssertion =
  | { kind: "contains"; text: string }
  | { kind: "json-field"; path: string; equals: string | number | boolean | null };

export interface WorkflowEdge {
  source: string;
  target: string;
  connectionType: ConnectionType;
  label: string;
  alertEnabled: boolean;
  latencyThresholdMs: number;
  downtimeAlert: boolean;
  sourceLatencyMs: number | null;
  targetLatencyMs: number | null;
  edgeStatus: Health;
  id: string;
  workflowId: string;
  /** Sums of the two ends' latencies, one per check pass, oldest first, at most HISTORY_LIMIT. */
  combinedLatencyHistory?: number[];
}

export interface Workflow {
  id: string;
  name: string;
  description?: string;
  createdAt: string;
  updatedAt: string;
  nodes: WorkflowNode[];
  edges: WorkflowEdge[];
  settings: WorkflowSettings;
}

/** What a caller supplies; the store draws the id and sets the owner. */
export type NewNode = Omit<WorkflowNode, "id" | "workflowId">;
export type NewEdge = Omit<WorkflowEdge, "id" | "workflowId">;
export type EdgeAlertFields = Partial<Pick<WorkflowEdge, "alertEnabled" | "latencyThresholdMs" | "downtimeAlert">>;

export const HISTORY_LIMIT = 20;

/** A fresh object each time, so no workflow shares its settings with another. */
export function defaultSettings(): WorkflowSettings {
  return {
    pollingIntervalMs: 60_000,
    showLatencyLabels: true,
    showHealthBadges: true,
    alertsEnabled: false,
    globalLatencyThresholdMs: 2000,
    layoutAlgorithm: "manual",
    color: LITERAL_COLORS.accent,
  };
}

export const RESOURCE_TYPES: readonly { type: ResourceType; label: string }[] = [
  { type: "vercel_project", label: "Vercel Project" },
  { type: "render_service", label: "Render Service" },
  { type: "koyeb_app", label: "Koyeb App" },
  { type: "koyeb_service", label: "Koyeb Service" },
  { type: "resend_domain", label: "Resend Domain" },
  { type: "resend_audience", label: "Resend Audience" },
  { type: "github_repo", label: "GitHub Repo" },
  { type: "external_api", label: "External API" },
  { type: "tcp_check", label: "TCP" },
  { type: "dns_check", label: "DNS" },
  { type: "custom", label: "Custom" },
];

export interface ConnectionTypeInfo {
  type: ConnectionType;
  label: string;
  description: string;
  color: string;
}

/** In the order the edge inspector lists them. */
export const CONNECTION_TYPES: readonly ConnectionTypeInfo[] = [
  { type: "http_call", label: "HTTP / API call", description: "REST / GraphQL API call", color: LITERAL_COLORS.accent },
  { type: "email_trigger", label: "Email (vía Resend)", description: "Email notification via Resend", color: LITERAL_COLORS.info },
  { type: "deploy_trigger", label: "Deploy trigger", description: "Trigger deployment on change", color: LITERAL_COLORS.ok },
  { type: "data_flow", label: "Flujo de datos", description: "Continuous data stream", color: LITERAL_COLORS.teal },
  { type: "database", label: "Base de datos", description: "Database connection", color: LITERAL_COLORS.warn },
  { type: "auth", label: "Autenticación", description: "Authentication provider", color: LITERAL_COLORS.caution },
  { type: "custom", label: "Custom", description: "User-defined connection", color: LITERAL_COLORS["text-faint"] },
];

const OTHER_COLOR = "var(--text-faint)";

export function connectionTypeInfo(type: string): ConnectionTypeInfo {
  return CONNECTION_TYPES.find((info) => info.type === type) ?? CONNECTION_TYPES[CONNECTION_TYPES.length - 1];
}

// Workflow cards and the palette mark providers with these, not with the sidebar's colours.
const WORKFLOW_PROVIDER_COLORS: Readonly<Record<NodeProvider, string>> = {
  vercel: "var(--bright)",
  render: "var(--teal)",
  resend: "var(--caution)",
  koyeb: "var(--ok)",
  github: "var(--accent)",
  external: OTHER_COLOR,
};

export function workflowProviderColor(provider: string): string {
  return Object.hasOwn(WORKFLOW_PROVIDER_COLORS, provider)
    ? WORKFLOW_PROVIDER_COLORS[provider as NodeProvider]
    : OTHER_COLOR;
}

/** A node's health for a measured latency; −1 stands for a failed probe. */
export function classifyLatency(latencyMs: number | null): Health {
  if (latencyMs === null) return "unknown";
  if (latencyMs < 0) return "unhealthy";
  if (latencyMs < 500) return "healthy";
  if (latencyMs < 1500) return "degraded";
  return "unhealthy";
}

/**
 * An edge is as bad as its worse end. An end nothing is known of makes the edge unknown, unless
 * the other end is already known to be in trouble: a connection cannot be called healthy on the
 * word of one end.
 */
export function edgeStatusFor(source: Health, target: Health): Health {
  const ends = [source, target];
  if (ends.includes("unhealthy")) return "unhealthy";
  if (ends.includes("degraded")) return "degraded";
  if (ends.every((end) => end === "healthy")) return "healthy";
  return "unknown";
}

/** The first 8 hex digits of a fresh UUID, as in "ext-" and "custom-" resource ids. */
export function shortId(uuid: string = crypto.randomUUID()): string {
  return uuid.slice(0, 8);
}
