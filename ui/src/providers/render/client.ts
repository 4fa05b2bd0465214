import {
  JSON_CONTENT,
  answersOf,
  bearer, signalOf, tokenOf, type Access, type ClientRequest,
  isObject,
  optionalNumber,
  optionalText,
  postOptions,
  record,
  refusalText,
  text,
  type JsonObject,
} from "../clientSupport";
import { collectPages, type Listing } from "../listing";
import { logsQuery, toLogLine, type LogWindow, type RenderLogLine, type RenderLogRequest } from "./logs";
import { RENDER_API } from "../origins";
import { rateLimitedFetch, type RequestOptions } from "../rateLimitedFetch";

export interface RenderService {
  id: string;
  name: string;
  type: string;
  suspended: string;
  updatedAt: string;
  autoDeploy: string;
  /** The workspace the service belongs to: its logs are asked for under it. */
  ownerId?: string;
  numInstances?: number;
  healthCheckPath?: string;
  serviceDetails: { url?: string; plan?: string; branch?: string };
}

/** The app's deploy states; every documented provider status maps onto one of them. */
export type RenderDeployState = "building" | "live" | "deploy_failed" | "canceled" | "deactivated" | "other";

export interface RenderDeploy {
  id: string;
  status?: string;
  state: RenderDeployState;
  createdAt?: string;
  finishedAt?: string;
  commit?: { id?: string; message?: string };
  serviceId: string;
}

export interface RenderOwner {
  id: string;
  name: string;
  email: string;
  type: string;
}

export interface RenderEnvVar {
  key: string;
  value: string;
}

export interface RenderCustomDomain {
  id: string;
  domain: string;
  publicSuffix: string;
  redirectFor: string;
  verified: boolean;
  createdAt: string;
}

/** What the create form gathers; `ownerId` is the workspace's id from the owners list. */
export interface NewRenderService {
  type: string;
  name: string;
  ownerId: string;
  repo: string;
  branch: string;
  plan: string;
  region: string;
  /** Language runtime of services that run code (node, python, docker, …); static sites have none. */
  runtime?: string;
  buildCommand?: string;
  startCommand?: string;
  /** Directory a static site publishes. */
  publishPath?: string;
  /** When a cron job runs (a cron expression); the provider requires it for cron jobs. */
  schedule?: string;
}

// Old words ("building", "deploy_failed") stay readable for answers recorded before the provider's
// current vocabulary.
const DEPLOY_STATES: Record<string, RenderDeployState> = {
  created: "building",
  queued: "building",
  build_in_progress: "building",
  update_in_progress: "building",
  pre_deploy_in_progress: "building",
  building: "building",
  live: "live",
  deactivated: "deactivated",
  build_failed: "deploy_failed",
  update_failed: "deploy_failed",
  pre_deploy_failed: "deploy_failed",
  deploy_failed: "deploy_failed",
  canceled: "canceled",
};

export const renderDeployState = (status: string | undefined): RenderDeployState => DEPLOY_STATES[status ?? ""] ?? "other";

/** A deploy still on its way can be cancelled, whichever stage it is in. */
export const canCancelRenderDeploy = (deploy: Pick<RenderDeploy, "state">): boolean => deploy.state === "building";

/** A deploy that was live before another replaced it: what a service can be rolled back to. */
export const canRollBackRenderDeploy = (deploy: Pick<RenderDeploy, "state">): boolean => deploy.state === "deactivated";

export const isRenderDeployFailed = (deploy: Pick<RenderDeploy, "state">): boolean => deploy.state === "deploy_failed";

const PAGE = 100;
const field = (raw: unknown, name: string) => record(raw)[name];

// The provider keeps `numInstances` and `healthCheckPath` inside `serviceDetails` and `branch` at
// the top level; older answers had them the other way round, so both places are read.
function toService(raw: unknown): RenderService {
  const s = record(raw);
  const details = record(s.serviceDetails);
  return {
    id: text(s.id),
    name: text(s.name),
    type: text(s.type),
    suspended: text(s.suspended),
    updatedAt: text(s.updatedAt),
    autoDeploy: text(s.autoDeploy),
    ownerId: optionalText(s.ownerId),
    numInstances: optionalNumber(details.numInstances ?? s.numInstances),
    healthCheckPath: optionalText(details.healthCheckPath ?? s.healthCheckPath),
    serviceDetails: {
      url: optionalText(details.url),
      plan: optionalText(details.plan),
      branch: optionalText(s.branch ?? details.branch),
    },
  };
}

function toDeploy(raw: unknown, serviceId: string): RenderDeploy {
  const d = record(raw);
  const commit = isObject(d.commit) ? { id: optionalText(d.commit.id), message: optionalText(d.commit.message) } : undefined;
  const status = optionalText(d.status);
  return {
    id: text(d.id),
    status,
    state: renderDeployState(status),
    createdAt: optionalText(d.createdAt),
    finishedAt: optionalText(d.finishedAt),
    commit,
    serviceId,
  };
}

function toEnvVar(raw: unknown): RenderEnvVar {
  const item = record(raw);
  const envVar = isObject(item.envVar) ? item.envVar : item;
  return { key: text(envVar.key), value: text(envVar.value) };
}

function toCustomDomain(raw: unknown): RenderCustomDomain {
  const d = record(field(raw, "customDomain"));
  return {
    id: text(d.id),
    domain: text(d.name),
    publicSuffix: text(d.publicSuffix),
    redirectFor: text(d.redirectForName),
    verified: d.verificationStatus === "verified",
    createdAt: text(d.createdAt),
  };
}

function toOwner(raw: unknown): RenderOwner {
  const o = record(raw);
  return { id: text(o.id), name: text(o.name), email: text(o.email), type: text(o.type) };
}

/**
 * The documented create body: plan, region and runtime per service type, the schedule of a cron
 * job, commands where that type and runtime take them.
 */
export function serviceCreateBody(service: NewRenderService): JsonObject {
  const { type, name, ownerId, repo, branch } = service;
  const serviceDetails: JsonObject =
    type === "static_site"
      ? { buildCommand: service.buildCommand, publishPath: service.publishPath }
      : {
          runtime: service.runtime,
          plan: service.plan,
          region: service.region,
          ...(type === "cron_job" ? { schedule: service.schedule } : {}),
          ...(service.runtime === "docker" || service.runtime === "image"
            ? {}
            : { envSpecificDetails: { buildCommand: service.buildCommand, startCommand: service.startCommand } }),
        };
  return { type, name, ownerId, repo, branch, serviceDetails };
}

const authorized = (token: string) => ({ ...bearer(token), ...JSON_CONTENT });

async function request(access: Access, path: string, options: RequestOptions = {}) {
  return rateLimitedFetch(RENDER_API + path, { headers: authorized(tokenOf(access)), signal: signalOf(access), ...options });
}

const answers = answersOf("render");

async function read(access: Access, path: string, errorPrefix: string): Promise<unknown> {
  const response = await answers.ok(await request(access, path), (r) => `${errorPrefix}: ${r.status}`);
  return answers.document(response);
}

/** Every list is a bare array of `{<resource>, cursor}` wrappers. */
const wrappers = (doc: unknown) => answers.list(doc);

/**
 * Every wrapper list of the provider, followed by the cursor of the last element. A page shorter
 * than the page size is the last one.
 */
async function readAll<T>(
  access: Access,
  path: string,
  errorPrefix: string,
  toList: (doc: unknown) => unknown[],
  decode: (wrapper: unknown) => T,
): Promise<Listing<T>> {
  return collectPages<T, string>(async (cursor) => {
    const query = `?limit=${PAGE}${cursor ? `&cursor=${encodeURIComponent(cursor)}` : ""}`;
    const page = toList(await read(access, path + query, errorPrefix));
    const last = optionalText(field(page[page.length - 1], "cursor"));
    return { items: page.map(decode), next: page.length >= PAGE ? last : undefined };
  });
}

/** Writes report what the provider says when it refuses; their answer is read only where it carries something. */
async function write(access: Access, path: string, errorPrefix: string, body?: unknown) {
  const response = await request(access, path, postOptions(tokenOf(access), body));
  return answers.ok(response, (r, text) => `${errorPrefix} ${r.status}: ${refusalText(text)}`);
}

export const RenderClient = {
  /** The read that tells whether a key works: one service, the smallest list the key may read. */
  testRequest: (token: string): ClientRequest => ({ url: RENDER_API + "/services?limit=1", options: { method: "GET", headers: authorized(token) } }),

  async listServices(access: Access): Promise<Listing<RenderService>> {
    return readAll(access, "/services", "Render API error", wrappers, (wrapper) => toService(answers.member(wrapper, "service")));
  },

  async getService(access: Access, id: string): Promise<RenderService> {
    const doc = await read(access, `/services/${id}`, "Render service error");
    if (isObject(doc) && isObject(doc.service)) return toService(doc.service);
    if (isObject(doc) && typeof doc.id === "string") return toService(doc);
    throw answers.malformed(`Render service not found: ${id}`);
  },

  async listDeploys(access: Access, serviceId: string, limit = 5): Promise<RenderDeploy[]> {
    const doc = await read(access, `/services/${serviceId}/deploys?limit=${limit}`, "Render deployments error");
    return wrappers(doc)
      .map((wrapper) => field(wrapper, "deploy"))
      .filter(isObject)
      .map((deploy) => toDeploy(deploy, serviceId));
  },

  /** A queued deploy is answered 202 without a body: that is a success too (null). */
  async triggerDeploy(access: Access, serviceId: string): Promise<RenderDeploy | null> {
    const response = await write(access, `/services/${serviceId}/deploys`, "Render deploy error", { clearCache: "do_not_clear" });
    const doc = await answers.optionalDocument(response);
    return doc === null ? null : toDeploy(answers.object(doc), serviceId);
  },

  async suspendService(access: Access, id: string): Promise<void> {
    await write(access, `/services/${id}/suspend`, "Render suspend error");
  },

  async resumeService(access: Access, id: string): Promise<void> {
    await write(access, `/services/${id}/resume`, "Render resume error");
  },

  /** Answers the new service's id and its first deploy's id, where the provider names them. */
  async createService(access: Access, service: NewRenderService): Promise<{ serviceId?: string; deployId?: string }> {
    const response = await write(access, "/services", "Render create service", serviceCreateBody(service));
    const answer = await answers.optionalDocument(response);
    const doc = answer === null ? {} : answers.object(answer);
    return { serviceId: optionalText(field(doc.service, "id")), deployId: optionalText(doc.deployId) };
  },

  async cancelDeploy(access: Access, serviceId: string, deployId: string): Promise<void> {
    await write(access, `/services/${serviceId}/deploys/${deployId}/cancel`, "Render cancel deploy error");
  },

  /** The first workspace the key sees; its `id` is the owner of services created from the app. */
  async getOwner(access: Access): Promise<RenderOwner> {
    const doc = await read(access, "/owners", "Render owner error");
    const owner = field(wrappers(doc)[0], "owner");
    if (!isObject(owner)) throw answers.malformed("No workspace found");
    return toOwner(owner);
  },

  async listEnvVars(access: Access, serviceId: string): Promise<Listing<RenderEnvVar>> {
    // Answers recorded before the documented wrappers held bare variables or an `envVars` member.
    const toList = (doc: unknown) => answers.listOrBare(doc, "envVars");
    return readAll(access, `/services/${serviceId}/env-vars`, "Render env-vars error", toList, toEnvVar);
  },

  /**
   * GET /v1/logs (list logs): the service's newest lines first, a page of at most 100, the next
   * older window in `nextStartTime`/`nextEndTime` while `hasMore`. Read back until `wanted` lines.
   */
  async listLogs(access: Access, logs: RenderLogRequest): Promise<Listing<RenderLogLine>> {
    return collectPages<RenderLogLine, LogWindow>(async (window) => {
      const doc = answers.object(await read(access, `/logs?${logsQuery(logs, window)}`, "Render logs error"));
      const lines = answers.list(doc, "logs").map(toLogLine);
      const next = doc.hasMore === true ? { startTime: text(doc.nextStartTime), endTime: text(doc.nextEndTime) } : undefined;
      return { items: lines, next };
    }, logs.wanted);
  },

  /**
   * POST /v1/services/{serviceId}/rollback with `{deployId}`: a new deploy of the chosen earlier
   * one. The provider refuses a deploy that never went live.
   */
  async rollbackDeploy(access: Access, serviceId: string, deployId: string): Promise<void> {
    await write(access, `/services/${serviceId}/rollback`, "Render rollback error", { deployId });
  },

  async listCustomDomains(access: Access, serviceId: string): Promise<Listing<RenderCustomDomain>> {
    return readAll(access, `/services/${serviceId}/custom-domains`, "Render custom-domains error", wrappers, toCustomDomain);
  },
};
