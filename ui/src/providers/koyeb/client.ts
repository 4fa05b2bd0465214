import {
  JSON_CONTENT,
  answersOf,
  bearer, signalOf, tokenOf, type Access, type ClientRequest,
  isObject,
  list,
  optionalNumber,
  postOptions,
  record,
  refusalText,
  text,
  type JsonObject,
} from "../clientSupport";
import { collectPages, type Listing } from "../listing";
import { logsQuery, toLogLine, type KoyebLogLine, type KoyebLogRequest, type KoyebLogWindow } from "./logs";
import { KOYEB_API } from "../origins";
import { rateLimitedFetch, type HttpResponse, type RequestOptions } from "../rateLimitedFetch";

/**
 * The app's service and deployment states. The provider's own statuses stay in `status`; `state`
 * is where the views look for colours, figures and which actions apply.
 */
export type KoyebState = "HEALTHY" | "DEGRADED" | "UNHEALTHY" | "ERROR" | "STOPPED" | "PROVISIONING" | "PENDING" | "CANCELED" | "OTHER";

export interface KoyebApp {
  id: string;
  name: string;
  updated_at: string;
  status: string;
}

export interface KoyebService {
  id: string;
  name: string;
  type?: string;
  status: string;
  state: KoyebState;
  app_id: string;
  updated_at: string;
  version?: string;
  active_deployment_id?: string;
}

/** The detail of one service: where it listens, how it scales and where it runs come from its active deployment. */
export interface KoyebServiceDetail extends KoyebService {
  port?: number;
  scalings?: { min?: number; max?: number };
  regions?: string[];
}

export interface KoyebDeployment {
  id: string;
  service_id: string;
  status: string;
  state: KoyebState;
  version?: string;
  created_at: string;
  /** When the deployment became healthy or ended; absent while it runs. */
  ended_at?: string;
  metadata: { git: { sha?: string; message?: string; branch?: string } };
}

export interface KoyebInstance {
  id: string;
  region: string;
  status: string;
}

export interface KoyebDomain {
  id: string;
  name: string;
  type: string;
  status: string;
  app_id: string;
}

export interface KoyebSecret {
  id: string;
  name: string;
  type: string;
  updated_at: string;
}

export interface KoyebRegion {
  id: string;
  slug: string;
  city: string;
  country: string;
  datacenter: string;
}

export interface NewKoyebApp {
  name: string;
}

/** The provider knows one kind of plain secret; its value is never shown again after creation. */
export interface NewKoyebSecret {
  name: string;
  value: string;
}

// Services and apps share one vocabulary, deployments have their own; words of older answers
// (STOPPED, ERROR, PROVISIONING on services) keep their meaning.
const SERVICE_STATES: Record<string, KoyebState> = {
  STARTING: "PROVISIONING",
  RESUMING: "PROVISIONING",
  PROVISIONING: "PROVISIONING",
  PENDING: "PENDING",
  HEALTHY: "HEALTHY",
  DEGRADED: "DEGRADED",
  UNHEALTHY: "UNHEALTHY",
  ERROR: "ERROR",
  PAUSING: "STOPPED",
  PAUSED: "STOPPED",
  STOPPED: "STOPPED",
  DELETING: "STOPPED",
  DELETED: "STOPPED",
};

const DEPLOYMENT_STATES: Record<string, KoyebState> = {
  PENDING: "PENDING",
  SCHEDULED: "PENDING",
  PROVISIONING: "PROVISIONING",
  ALLOCATING: "PROVISIONING",
  STARTING: "PROVISIONING",
  HEALTHY: "HEALTHY",
  DEGRADED: "DEGRADED",
  UNHEALTHY: "UNHEALTHY",
  ERRORING: "ERROR",
  ERROR: "ERROR",
  CANCELING: "CANCELED",
  CANCELED: "CANCELED",
  STOPPING: "STOPPED",
  STOPPED: "STOPPED",
  STASHED: "STOPPED",
  SLEEPING: "STOPPED",
};

export const koyebServiceState = (status: string): KoyebState => SERVICE_STATES[status] ?? "OTHER";
export const koyebDeploymentState = (status: string): KoyebState => DEPLOYMENT_STATES[status] ?? "OTHER";

/** A paused service (or one paused before the provider's current words) can be resumed. */
export const canResumeKoyebService = (service: Pick<KoyebService, "status">): boolean =>
  service.status === "PAUSED" || service.status === "STOPPED";

export const canPauseKoyebService = (service: Pick<KoyebService, "state">): boolean => service.state === "HEALTHY";

/** Deployments that have not become healthy yet can be cancelled. */
const CANCELABLE = new Set(["PENDING", "PROVISIONING", "SCHEDULED", "ALLOCATING", "STARTING"]);
export const canCancelKoyebDeployment = (deployment: Pick<KoyebDeployment, "status">): boolean => CANCELABLE.has(deployment.status);

const PAGE = 100;
// The provider answers "" for a field it has not set (an active deployment, a commit): that is no value.
const filledText = (value: unknown): string | undefined => (typeof value === "string" && value !== "" ? value : undefined);
const versionText = (value: unknown): string | undefined => (typeof value === "number" ? String(value) : filledText(value));

const toApp = (raw: unknown): KoyebApp => {
  const a = record(raw);
  return { id: text(a.id), name: text(a.name), updated_at: text(a.updated_at), status: text(a.status) };
};

function toService(raw: unknown): KoyebService {
  const s = record(raw);
  const status = text(s.status);
  return {
    id: text(s.id),
    name: text(s.name),
    type: filledText(s.type),
    status,
    state: koyebServiceState(status),
    app_id: text(s.app_id),
    updated_at: text(s.updated_at),
    version: versionText(s.version),
    active_deployment_id: filledText(s.active_deployment_id) ?? filledText(s.latest_deployment_id),
  };
}

// The commit of a deployment is filed under its trigger; deployments not started by a push carry
// the provisioned commit under `metadata.git.git_env`, without a branch.
function commitOf(metadata: JsonObject): KoyebDeployment["metadata"]["git"] {
  const trigger = record(record(metadata.trigger).git);
  const env = record(record(metadata.git).git_env);
  return {
    sha: filledText(trigger.sha) ?? filledText(env.sha),
    message: filledText(trigger.message) ?? filledText(env.commit_message),
    branch: filledText(trigger.branch),
  };
}

function toDeployment(raw: unknown): KoyebDeployment {
  const d = record(raw);
  const status = text(d.status);
  return {
    id: text(d.id),
    service_id: text(d.service_id),
    status,
    state: koyebDeploymentState(status),
    version: versionText(d.version),
    created_at: text(d.created_at),
    ended_at: filledText(d.succeeded_at) ?? filledText(d.terminated_at),
    metadata: { git: commitOf(record(d.metadata)) },
  };
}

const toInstance = (raw: unknown): KoyebInstance => {
  const i = record(raw);
  return { id: text(i.id), region: text(i.region), status: text(i.status) };
};

const toDomain = (raw: unknown): KoyebDomain => {
  const d = record(raw);
  return { id: text(d.id), name: text(d.name), type: text(d.type), status: text(d.status), app_id: text(d.app_id) };
};

// The provider's secret record has a `value` member: it is never copied.
const toSecret = (raw: unknown): KoyebSecret => {
  const s = record(raw);
  return { id: text(s.id), name: text(s.name), type: text(s.type), updated_at: text(s.updated_at) };
};

// The region catalogue names a region by `id` and `name` and lists its datacenters; it has no country.
function toRegion(raw: unknown): KoyebRegion {
  const r = record(raw);
  const datacenters = Array.isArray(r.datacenters) ? r.datacenters.filter((d): d is string => typeof d === "string") : [];
  return { id: text(r.id), slug: text(r.id), city: text(r.name), country: "", datacenter: datacenters.join(", ") };
}

/** Port, scaling and regions as the active deployment defines them; the definition's env values are not read. */
function definitionFacts(deployment: JsonObject): Pick<KoyebServiceDetail, "port" | "scalings" | "regions"> {
  const definition = record(deployment.definition);
  const port = record(list(definition.ports)[0]).port;
  const scaling = list(definition.scalings)[0];
  const regions = list(definition.regions).filter((r): r is string => typeof r === "string");
  return {
    port: optionalNumber(port),
    scalings: isObject(scaling) ? { min: optionalNumber(scaling.min), max: optionalNumber(scaling.max) } : undefined,
    regions: regions.length > 0 ? regions : undefined,
  };
}

const authorized = (token: string) => ({ ...bearer(token), ...JSON_CONTENT });

function send(access: Access, path: string, options: RequestOptions = {}): Promise<HttpResponse> {
  return rateLimitedFetch(KOYEB_API + path, { headers: authorized(tokenOf(access)), signal: signalOf(access), ...options });
}

const answers = answersOf("koyeb");

async function read(access: Access, path: string, errorPrefix: string): Promise<unknown> {
  const response = await answers.ok(await send(access, path), (r) => `${errorPrefix}: ${r.status}`);
  return answers.document(response);
}

/**
 * Every page of a list: `offset` advances by the page size while `has_next` says more follow, or,
 * on lists without that flag, while fewer than `count` items have been read.
 */
function readAll<T>(access: Access, path: string, field: string, errorPrefix: string, decode: (raw: unknown) => T): Promise<Listing<T>> {
  const joiner = path.includes("?") ? "&" : "?";
  return collectPages<T, number>(async (offset = 0) => {
    const doc = answers.object(await read(access, `${path}${joiner}limit=${PAGE}${offset > 0 ? `&offset=${offset}` : ""}`, errorPrefix));
    const items = answers.list(doc, field);
    const seen = offset + items.length;
    const more = typeof doc.has_next === "boolean" ? doc.has_next : typeof doc.count === "number" && seen < doc.count;
    return { items: items.map(decode), next: more ? seen : undefined };
  });
}

/** Writes report what the provider says when it refuses. */
async function write(access: Access, path: string, errorPrefix: string, options: RequestOptions): Promise<HttpResponse> {
  return answers.ok(await send(access, path, options), (r, body) => `${errorPrefix} ${r.status}: ${refusalText(body)}`);
}

/** Service and deployment commands: their answer carries nothing the app reads, so it is not read. */
async function command(access: Access, path: string, errorPrefix: string, body?: unknown): Promise<void> {
  await write(access, path, errorPrefix, postOptions(tokenOf(access), body));
}

/** The record a create answers with, under its documented member. */
async function created(response: HttpResponse, member: string): Promise<JsonObject> {
  return answers.member(await answers.document(response), member);
}

export const KoyebClient = {
  /** The read that tells whether a token works: the apps it sees. */
  testRequest: (token: string): ClientRequest => ({ url: KOYEB_API + "/apps", options: { method: "GET", headers: authorized(token) } }),

  listApps: (access: Access) => readAll(access, "/apps", "apps", "Koyeb apps error", toApp),

  listServices: (access: Access) => readAll(access, "/services", "services", "Koyeb services error", toService),

  /** The service, then its active deployment for the facts the service record does not carry. */
  async getService(access: Access, id: string): Promise<KoyebServiceDetail> {
    const service = toService(answers.member(await read(access, `/services/${id}`, "Koyeb service error"), "service"));
    if (!service.active_deployment_id) return service;
    const deployment = await read(access, `/deployments/${service.active_deployment_id}`, "Koyeb deployment error");
    return { ...service, ...definitionFacts(answers.member(deployment, "deployment")) };
  },

  /**
   * GET /v1/streams/logs/query (query logs): `{data, pagination: {has_more, next_start, next_end}}`,
   * the newest lines first; older windows are read back until `wanted` lines.
   */
  async listLogs(access: Access, logs: KoyebLogRequest): Promise<Listing<KoyebLogLine>> {
    return collectPages<KoyebLogLine, KoyebLogWindow>(async (window) => {
      const doc = answers.object(await read(access, `/streams/logs/query?${logsQuery(logs, window)}`, "Koyeb logs error"));
      const lines = answers.list(doc, "data").map(toLogLine);
      const page = record(doc.pagination);
      const next = page.has_more === true ? { start: text(page.next_start), end: text(page.next_end) } : undefined;
      return { items: lines, next };
    }, logs.wanted);
  },

  async listServiceDeployments(access: Access, serviceId: string, limit = 10): Promise<KoyebDeployment[]> {
    const doc = await read(access, `/deployments?service_id=${serviceId}&limit=${limit}`, "Koyeb deployments error");
    return answers.list(doc, "deployments").map(toDeployment);
  },

  async listDeployments(access: Access, limit = 50): Promise<KoyebDeployment[]> {
    return answers.list(await read(access, `/deployments?limit=${limit}`, "Koyeb deployments error"), "deployments").map(toDeployment);
  },

  listInstances: (access: Access, serviceId: string) =>
    readAll(access, `/instances?service_id=${serviceId}`, "instances", "Koyeb instances error", toInstance),

  /** One app's domains, asked by the documented filter and checked again here. */
  async listDomains(access: Access, appId?: string): Promise<Listing<KoyebDomain>> {
    const path = appId ? `/domains?app_ids=${appId}` : "/domains";
    const listing = await readAll(access, path, "domains", "Koyeb domains error", toDomain);
    return appId ? { ...listing, items: listing.items.filter((d) => d.app_id === appId) } : listing;
  },

  listSecrets: (access: Access) => readAll(access, "/secrets", "secrets", "Koyeb secrets error", toSecret),

  async createSecret(access: Access, secret: NewKoyebSecret): Promise<KoyebSecret> {
    const body = { name: secret.name, type: "SIMPLE", value: secret.value };
    return toSecret(await created(await write(access, "/secrets", "Koyeb create secret error", postOptions(tokenOf(access), body)), "secret"));
  },

  async deleteSecret(access: Access, id: string): Promise<void> {
    await write(access, `/secrets/${id}`, "Koyeb delete secret error", { method: "DELETE" });
  },

  /** The provider documents its region list only under the catalogue. */
  listRegions: (access: Access) => readAll(access, "/catalog/regions", "regions", "Koyeb regions error", toRegion),

  redeployService: (access: Access, id: string) => command(access, `/services/${id}/redeploy`, "Koyeb redeploy error", { use_cache: true }),

  pauseService: (access: Access, id: string) => command(access, `/services/${id}/pause`, "Koyeb pause error"),

  resumeService: (access: Access, id: string) => command(access, `/services/${id}/resume`, "Koyeb resume error"),

  async createApp(access: Access, app: NewKoyebApp): Promise<KoyebApp> {
    return toApp(await created(await write(access, "/apps", "Koyeb create app", postOptions(tokenOf(access), { name: app.name })), "app"));
  },

  cancelDeployment: (access: Access, id: string) => command(access, `/deployments/${id}/cancel`, "Koyeb cancel deployment error"),
};
