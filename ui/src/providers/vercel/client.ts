import {
  JSON_CONTENT,
  answersOf,
  bearer,
  fetchWithFallback,
  signalOf,
  tokenOf,
  isObject,
  list,
  optionalText,
  record,
  text,
  type ClientRequest,
  type JsonObject,
  type Wording,
} from "../clientSupport";
import { ProviderError } from "../failure";
import { LIST_CAP, collectPages } from "../listing";
import { VERCEL_API } from "../origins";
import { rateLimitedFetch, type HttpResponse, type RequestOptions } from "../rateLimitedFetch";

// Every record below holds only the fields the app reads. Provider documents carry much more,
// among it the values of environment variables (project objects list their `env`), and what a
// decoder returns may end up in the persisted query snapshot.

export interface VercelDeployment {
  uid: string;
  name: string;
  /** Null while the deployment is still uploading: there is nothing to link to yet. */
  url: string | null;
  createdAt: number;
  readyState: string;
  /** Null or absent for a preview deployment. */
  target?: string | null;
  buildingAt?: number;
  readyAt?: number;
  meta?: {
    githubCommitRef?: string;
    githubCommitMessage?: string;
    githubCommitOrg?: string;
    githubCommitRepo?: string;
  };
  inspectorUrl?: string | null;
  version?: number;
  plan?: string;
  creator?: { username?: string };
  /** Runtime logs are found under the deployment's project. */
  projectId?: string;
  /** A ready production deployment production does not serve now: one it can be rolled back to. */
  isRollbackCandidate?: boolean;
}

export interface VercelDeploymentPage {
  deployments: VercelDeployment[];
  pagination?: { count?: number; next?: number | null; prev?: number | null };
}

/** `type` is the line's tone: "error", "warning", "command", or the provider's own type. */
export interface VercelBuildEvent {
  id: string;
  type: string;
  text: string;
}

export interface VercelLogEntry {
  id: string;
  timestamp: number;
  message: string;
  statusCode?: number;
  type: string;
}

export interface VercelAlias {
  alias: string;
}

export interface VercelProjectSummary {
  id: string;
  name: string;
}

/** All projects of the scope, or the first `PROJECT_CAP` of them when `capped` says more exist. */
export interface VercelProjectList {
  projects: VercelProjectSummary[];
  capped: boolean;
}

export interface VercelProject {
  id?: string;
  name: string;
  framework?: string | null;
  nodeVersion?: string;
  /** Only for a project linked to a GitHub repository. */
  link?: { org?: string; repo?: string };
  targets?: { production?: { alias?: string[] } };
  updatedAt?: number;
  latestDeployments?: VercelDeployment[];
}

export interface VercelDomain {
  name: string;
  gitBranch?: string;
  verified: boolean;
}

export type VercelEnvTarget = "production" | "preview" | "development";

/** Every type but "plain" keeps its value out of sight. */
export type VercelEnvType = "plain" | "encrypted" | "secret" | "sensitive" | "system";

export interface VercelEnvVar {
  /** Absent on some variables; such a variable cannot be deleted from here. */
  id?: string;
  key: string;
  value: string;
  type: string;
  target: string[];
}

export interface VercelWebhook {
  id: string;
  url: string;
  events: string[];
}

export interface VercelUser {
  name?: string;
  username?: string;
  email?: string;
}

export interface VercelTeam {
  id: string;
  /** The team's name, or its slug for a team without one. */
  name: string;
  slug: string;
}

export interface VercelTeamMember {
  uid: string;
  name?: string;
  username: string;
  email: string;
  role: string;
}

export interface VercelGitNamespace {
  id: string;
  name: string;
  provider: string;
}

export interface VercelGitRepo {
  id: string | number;
  owner: string;
  name: string;
}

export interface NewVercelProject {
  name: string;
  framework?: string;
  gitRepository?: { type: "github"; repo: string };
}

export interface NewVercelEnvVar {
  key: string;
  value: string;
  target: [VercelEnvTarget];
  type: "plain";
}

/** What a redeploy needs of the deployment it repeats. */
export type VercelRedeploySource = Pick<VercelDeployment, "uid" | "name" | "target">;

/**
 * The token and the team whose resources it reaches; a bare token, or an empty team, reads the
 * token's own scope. A read the query cache may give up carries its signal too.
 */
export type VercelAccess = string | { token: string; teamId?: string; signal?: AbortSignal };

/** Projects are read page after page up to this many; a bigger account is reported as capped. */
/** The provider's states of a deployment whose build is under way: initialising counts as building. */
export const isVercelBuilding = (readyState: string | undefined): boolean => readyState === "BUILDING" || readyState === "INITIALIZING";

export const PROJECT_CAP = LIST_CAP;
const PROJECT_PAGE = 100;

const answers = answersOf("vercel");

// ---- field readers ----

const num = (value: unknown): number | undefined => (typeof value === "number" && Number.isFinite(value) ? value : undefined);
const textList = (value: unknown): string[] => list(value).filter((v): v is string => typeof v === "string");

const COMMIT_KEYS = ["githubCommitRef", "githubCommitMessage", "githubCommitOrg", "githubCommitRepo"] as const;

function toMeta(raw: unknown): VercelDeployment["meta"] {
  const m = record(raw);
  return Object.fromEntries(COMMIT_KEYS.flatMap((key) => (typeof m[key] === "string" ? [[key, m[key]]] : [])));
}

// List items name the end of the build `ready` and detail answers the identity `id`; older
// documents said `readyAt` and `uid`. Both are read.
export function toDeployment(raw: unknown): VercelDeployment {
  const d = record(raw);
  const target = d.target === null ? null : optionalText(d.target);
  return {
    uid: optionalText(d.uid) ?? text(d.id),
    name: text(d.name),
    url: optionalText(d.url) || null,
    createdAt: num(d.createdAt) ?? num(d.created) ?? 0,
    readyState: optionalText(d.readyState) ?? text(d.state),
    ...(target !== undefined ? { target } : {}),
    buildingAt: num(d.buildingAt),
    readyAt: num(d.readyAt) ?? num(d.ready),
    ...(d.meta !== undefined ? { meta: toMeta(d.meta) } : {}),
    ...(d.inspectorUrl !== undefined ? { inspectorUrl: optionalText(d.inspectorUrl) ?? null } : {}),
    version: num(d.version),
    plan: optionalText(d.plan),
    ...(isObject(d.creator) ? { creator: { username: optionalText(d.creator.username) } } : {}),
    projectId: optionalText(d.projectId),
    ...(d.isRollbackCandidate === true ? { isRollbackCandidate: true } : {}),
  };
}

/** A ready preview can be promoted to production, without a new build. */
export const canPromoteVercel = (d: Pick<VercelDeployment, "readyState" | "target">): boolean => d.readyState === "READY" && !d.target;

/** Production can be pointed back at a ready production deployment it served before. */
export const canRollBackVercel = (d: Pick<VercelDeployment, "readyState" | "target" | "isRollbackCandidate">): boolean =>
  d.readyState === "READY" && d.target === "production" && d.isRollbackCandidate === true;

const ERROR_TYPES = ["stderr", "fatal"];

/**
 * Severity comes in `level`; without one, stderr and fatal lines are errors. There is no "error"
 * type (a tool's warnings also go to stderr, with `level` "warning").
 */
function eventTone(type: string, level: string | undefined): string {
  if (level === "error" || level === "warning") return level;
  return ERROR_TYPES.includes(type) ? "error" : type;
}

/** Build lines come flat or with their text in `payload`; items without text are not log lines. */
function toBuildEvent(raw: unknown): VercelBuildEvent[] {
  const e = record(raw);
  const payload = record(e.payload);
  const line = optionalText(e.text) ?? optionalText(payload.text);
  if (line === undefined) return [];
  const id = optionalText(e.id) ?? optionalText(payload.id) ?? text(e.serial);
  return [{ id, type: eventTone(text(e.type), optionalText(e.level) ?? optionalText(payload.level)), text: line }];
}

const LOG_TYPE_OF_SOURCE: Record<string, string> = {
  request: "request",
  serverless: "function",
  "edge-function": "edge_function",
  "edge-middleware": "edge_function",
};

function toLogEntry(raw: unknown): VercelLogEntry {
  const l = record(raw);
  const source = optionalText(l.source);
  return {
    id: optionalText(l.rowId) ?? text(l.id),
    timestamp: num(l.timestampInMs) ?? num(l.timestamp) ?? 0,
    message: text(l.message),
    statusCode: num(l.responseStatusCode) ?? num(l.statusCode),
    type: optionalText(l.type) ?? (source === undefined ? "" : (LOG_TYPE_OF_SOURCE[source] ?? source)),
  };
}

/**
 * Runtime logs arrive as one JSON object per line (or, from older answers, one JSON document: a
 * list or `{logs}`); a stream without lines is a deployment that has logged nothing yet.
 */
function parseLogBody(body: string): unknown[] {
  const lines = body.split("\n").filter((line) => line.trim() !== "");
  if (lines.length === 1) {
    const doc = answers.parse(lines[0]);
    return Array.isArray(doc) || (isObject(doc) && Array.isArray(doc.logs)) ? answers.listOrBare(doc, "logs") : [doc];
  }
  let whole: unknown;
  try {
    whole = JSON.parse(body);
  } catch {
    return lines.map((line) => answers.parse(line));
  }
  return answers.listOrBare(whole, "logs");
}

function toProjectSummary(raw: unknown): VercelProjectSummary {
  const p = record(raw);
  return { id: text(p.id), name: text(p.name) };
}

/** Only GitHub links have an `org` and `repo`; GitLab and Bitbucket links name them otherwise. */
function toLink(raw: unknown): VercelProject["link"] {
  const l = record(raw);
  if (!(optionalText(l.type) ?? "github").startsWith("github")) return undefined;
  return { org: optionalText(l.org), repo: optionalText(l.repo) };
}

function toProject(p: JsonObject): VercelProject {
  const production = record(p.targets).production;
  return {
    id: optionalText(p.id),
    name: text(p.name),
    ...(p.framework !== undefined ? { framework: optionalText(p.framework) ?? null } : {}),
    nodeVersion: optionalText(p.nodeVersion),
    ...(isObject(p.link) ? { link: toLink(p.link) } : {}),
    ...(isObject(p.targets) ? { targets: isObject(production) ? { production: { alias: textList(production.alias) } } : {} } : {}),
    updatedAt: num(p.updatedAt),
    ...(Array.isArray(p.latestDeployments) ? { latestDeployments: p.latestDeployments.map(toDeployment) } : {}),
  };
}

function toDomain(raw: unknown): VercelDomain {
  const d = record(raw);
  return { name: text(d.name), gitBranch: optionalText(d.gitBranch), verified: d.verified === true };
}

/** `target` is documented as a list or a single text. */
function toEnvVar(raw: unknown): VercelEnvVar {
  const e = record(raw);
  const target = typeof e.target === "string" ? [e.target] : textList(e.target);
  return { id: optionalText(e.id) || undefined, key: text(e.key), value: text(e.value), type: text(e.type), target };
}

/** The list answer, or the single variable a filtered request answers with. */
function envList(doc: unknown): unknown[] {
  if (isObject(doc) && doc.envs === undefined && typeof doc.key === "string") return [doc];
  return answers.listOrBare(doc, "envs");
}

function toWebhook(raw: unknown): VercelWebhook {
  const w = record(raw);
  return { id: text(w.id), url: text(w.url), events: textList(w.events) };
}

function toTeam(raw: unknown): VercelTeam {
  const t = record(raw);
  const slug = text(t.slug);
  return { id: text(t.id), name: optionalText(t.name) || slug, slug };
}

function toMember(raw: unknown): VercelTeamMember {
  const m = record(raw);
  const [uid, username, email, role] = [m.uid, m.username, m.email, m.role].map(text);
  return { uid, name: optionalText(m.name), username, email, role };
}

function toGitNamespace(raw: unknown): VercelGitNamespace {
  const n = record(raw);
  const id = optionalText(n.id) ?? num(n.id);
  return { id: id === undefined ? "" : String(id), name: optionalText(n.name) ?? text(n.slug), provider: text(n.provider) };
}

/** The owner is documented as an object `{id, name}`; older answers gave its name. */
function toGitRepo(raw: unknown): VercelGitRepo {
  const r = record(raw);
  const owner = isObject(r.owner) ? optionalText(r.owner.name) : optionalText(r.owner);
  return { id: optionalText(r.id) ?? num(r.id) ?? "", owner: owner ?? text(r.namespace), name: text(r.name) };
}

// ---- requests ----

/** The provider's own words from an error body `{error:{code,message}}` (or a flat `message`). */
export function providerMessage(body: string): string | undefined {
  let doc: unknown;
  try {
    doc = JSON.parse(body);
  } catch {
    return undefined;
  }
  const fields = record(doc);
  const nested = record(fields.error);
  return optionalText(nested.message) || optionalText(fields.message) || optionalText(fields.error) || undefined;
}

const detailOf = (body: string): string => providerMessage(body) ?? body.slice(0, 200);

/** `Vercel 403: Forbidden — Not authorized`: the status, its reason and the provider's own words. */
const wording: Wording = (response, body) => {
  const detail = detailOf(body);
  return `Vercel ${response.status}: ${response.statusText}${detail ? ` — ${detail}` : ""}`;
};

function scoped(access: VercelAccess, path: string): string {
  const teamId = typeof access === "string" ? "" : (access.teamId ?? "").trim();
  if (teamId === "") return path;
  return `${path}${path.includes("?") ? "&" : "?"}teamId=${encodeURIComponent(teamId)}`;
}

/**
 * The token without its team: the user, the list of teams, a team's members (the team is in the
 * path) and the Git namespaces take no team parameter, so none is sent to them.
 */
const unscoped = (access: VercelAccess): VercelAccess => ({ token: tokenOf(access), signal: signalOf(access) });

function request(access: VercelAccess, path: string, options: RequestOptions = {}) {
  const headers = { ...bearer(tokenOf(access)), ...options.headers };
  return rateLimitedFetch(VERCEL_API + scoped(access, path), { signal: signalOf(access), ...options, headers });
}

function withBody(method: string, body: unknown) {
  return { method, headers: { ...JSON_CONTENT }, body: JSON.stringify(body) };
}

const ok = (response: HttpResponse): Promise<HttpResponse> => answers.ok(response, wording);

const get = async (access: VercelAccess, path: string): Promise<unknown> => answers.document(await ok(await request(access, path)));

/** GET on the documented path, once more on the older one where the provider answers 404. */
async function getEither(access: VercelAccess, documented: string, older: string): Promise<unknown> {
  const response = await fetchWithFallback((path) => request(access, path), documented, older);
  return answers.document(await ok(response));
}

/** A write the provider may refuse: a refusal fails with the provider's message. Its answer is not read. */
async function write(access: VercelAccess, method: string, path: string, body?: unknown): Promise<HttpResponse> {
  return ok(await request(access, path, body === undefined ? { method } : withBody(method, body)));
}

/** The detail document is the deployment itself; older answers wrapped it in `deployment`. */
function deploymentOf(doc: unknown): VercelDeployment {
  const d = answers.object(doc);
  if (isObject(d.deployment)) return toDeployment(d.deployment);
  if (d.id != null || d.uid != null) return toDeployment(d);
  throw answers.malformed("Vercel: the answer holds no deployment");
}

async function projectIdOf(access: VercelAccess, deploymentId: string): Promise<string> {
  const deployment = await VercelClient.getDeployment(access, deploymentId);
  if (!deployment.projectId) throw answers.malformed(`Vercel deployment "${deploymentId}" has no project in response`);
  return deployment.projectId;
}

export const VercelClient = {
  /** The read that tells whether a token works: its user, which takes no team. */
  testRequest: (token: string): ClientRequest => ({ url: VERCEL_API + "/v2/user", options: { method: "GET", headers: bearer(token) } }),

  async listDeployments(access: VercelAccess, limit = 20): Promise<VercelDeployment[]> {
    const doc = await getEither(access, `/v7/deployments?limit=${limit}`, `/v6/deployments?limit=${limit}`);
    return answers.listOrBare(doc, "deployments").map(toDeployment);
  },

  /** A page of deployments older than `until`; `since` keeps to those created after it. */
  async listDeploymentsPage(access: VercelAccess, until?: number, { since, limit = 20 }: { since?: number; limit?: number } = {}): Promise<VercelDeploymentPage> {
    const query = `?limit=${limit}${until === undefined ? "" : `&until=${until}`}${since === undefined ? "" : `&since=${since}`}`;
    const doc = answers.object(await getEither(access, `/v7/deployments${query}`, `/v6/deployments${query}`));
    const p = record(doc.pagination);
    const page: VercelDeploymentPage = { deployments: answers.list(doc, "deployments").map(toDeployment) };
    const cursor = (value: unknown) => (value === null ? null : num(value));
    if (isObject(doc.pagination)) page.pagination = { count: num(p.count), next: cursor(p.next), prev: cursor(p.prev) };
    return page;
  },

  async getDeployment(access: VercelAccess, id: string): Promise<VercelDeployment> {
    return deploymentOf(await getEither(access, `/v13/deployments/${id}`, `/v6/deployments/${id}`));
  },

  async listDeploymentEvents(access: VercelAccess, id: string, direction = "forward"): Promise<VercelBuildEvent[]> {
    const query = `?direction=${direction}&limit=200`;
    const doc = await getEither(access, `/v3/deployments/${id}/events${query}`, `/v1/deployments/${id}/events${query}`);
    return answers.listOrBare(doc, "events").flatMap(toBuildEvent);
  },

  async listDeploymentAliases(access: VercelAccess, id: string): Promise<VercelAlias[]> {
    const doc = await getEither(access, `/v2/deployments/${id}/aliases`, `/v1/deployments/${id}/aliases`);
    return answers.listOrBare(doc, "aliases").flatMap((a) => {
      const alias = optionalText(record(a).alias);
      return alias === undefined ? [] : [{ alias }];
    });
  },

  /** Follows `pagination.next` page after page until the end or `PROJECT_CAP` projects. */
  async listProjects(access: VercelAccess): Promise<VercelProjectList> {
    const { items, more } = await collectPages<VercelProjectSummary, string | number>(async (from) => {
      const query = `?limit=${PROJECT_PAGE}${from === undefined ? "" : `&from=${encodeURIComponent(String(from))}`}`;
      const doc = await getEither(access, `/v10/projects${query}`, `/v9/projects${query}`);
      const next = record(record(doc).pagination).next;
      const cursor = typeof next === "number" || (typeof next === "string" && next !== "") ? next : undefined;
      return { items: answers.listOrBare(doc, "projects").map(toProjectSummary), next: cursor };
    }, PROJECT_CAP);
    return { projects: items, capped: more };
  },

  async getProject(access: VercelAccess, id: string): Promise<VercelProject> {
    const doc = await get(access, `/v9/projects/${id}`);
    if (isObject(doc) && isObject(doc.project)) return toProject(doc.project);
    if (isObject(doc) && typeof doc.id === "string" && typeof doc.name === "string") return toProject(doc);
    throw answers.malformed(`Vercel project "${id}" not found in response`);
  },

  async listProjectDomains(access: VercelAccess, id: string): Promise<VercelDomain[]> {
    return answers.listOrBare(await get(access, `/v9/projects/${id}/domains`), "domains").map(toDomain);
  },

  async listProjectEnv(access: VercelAccess, id: string): Promise<VercelEnvVar[]> {
    return envList(await getEither(access, `/v10/projects/${id}/env`, `/v9/projects/${id}/env`)).map(toEnvVar);
  },

  async listProjectWebhooks(access: VercelAccess, id: string): Promise<VercelWebhook[]> {
    return answers.listOrBare(await get(access, `/v1/webhooks?projectId=${id}`), "webhooks").map(toWebhook);
  },

  async getUser(access: VercelAccess): Promise<VercelUser> {
    const { name, username, email } = answers.member(await get(unscoped(access), "/v2/user"), "user");
    return { name: optionalText(name), username: optionalText(username), email: optionalText(email) };
  },

  async listTeams(access: VercelAccess): Promise<VercelTeam[]> {
    return answers.listOrBare(await get(unscoped(access), "/v2/teams"), "teams").map(toTeam);
  },

  async listTeamMembers(access: VercelAccess, teamId: string): Promise<VercelTeamMember[]> {
    const doc = await getEither(unscoped(access), `/v3/teams/${teamId}/members`, `/v2/teams/${teamId}/members`);
    return answers.listOrBare(doc, "members").map(toMember);
  },

  /** Runtime logs live under the deployment's project; without `projectId` it is looked up first. */
  async listDeploymentLogs(access: VercelAccess, id: string, projectId?: string): Promise<VercelLogEntry[]> {
    const project = projectId || (await projectIdOf(access, id));
    const path = `/v1/projects/${project}/deployments/${id}/runtime-logs`;
    const response = await ok(await request(access, path, { headers: { Accept: "application/stream+json" } }));
    return parseLogBody(await response.text()).map(toLogEntry);
  },

  async listGitNamespaces(access: VercelAccess): Promise<VercelGitNamespace[]> {
    return answers.listOrBare(await get(unscoped(access), "/v1/integrations/git-namespaces"), "namespaces").map(toGitNamespace);
  },

  async listGitRepos(access: VercelAccess, namespaceId: string | number, provider = "github"): Promise<VercelGitRepo[]> {
    const doc = await get(access, `/v1/integrations/search-repo?namespaceId=${namespaceId}&provider=${provider}`);
    // The search answers `{}` where the namespace has nothing to search in.
    const found = isObject(doc) && doc.repos === undefined ? [] : answers.listOrBare(doc, "repos");
    return found.map(toGitRepo);
  },

  /** A new deployment made from the given one, in the same target (a preview stays a preview). */
  async redeployDeployment(access: VercelAccess, source: VercelRedeploySource): Promise<void> {
    const body = { name: source.name, deploymentId: source.uid, ...(source.target ? { target: source.target } : {}) };
    await write(access, "POST", "/v13/deployments", body);
  },

  /**
   * POST /v10/projects/{projectId}/promote/{deploymentId} (point production traffic to a given
   * deployment): no body, 201 or 202 without one; the provider refuses (409) what is not ready.
   */
  async promoteDeployment(access: VercelAccess, projectId: string, deploymentId: string): Promise<void> {
    await write(access, "POST", `/v10/projects/${projectId}/promote/${deploymentId}`);
  },

  /**
   * POST /v1/projects/{projectId}/rollback/{deploymentId} (point production traffic to a previous
   * production deployment): no body, 201 without one.
   */
  async rollbackDeployment(access: VercelAccess, projectId: string, deploymentId: string): Promise<void> {
    await write(access, "POST", `/v1/projects/${projectId}/rollback/${deploymentId}`);
  },

  async cancelDeployment(access: VercelAccess, id: string): Promise<void> {
    await write(access, "PATCH", `/v12/deployments/${id}/cancel`);
  },

  /** "other" is no framework the provider knows: such a project is created without one. */
  async createProject(access: VercelAccess, project: NewVercelProject): Promise<VercelProjectSummary> {
    const { name, framework, gitRepository } = project;
    const body = { name, ...(framework && framework !== "other" ? { framework } : {}), ...(gitRepository ? { gitRepository } : {}) };
    const send = (path: string) => request(access, path, withBody("POST", body));
    const response = await fetchWithFallback(send, "/v11/projects", "/v10/projects");
    await answers.ok(response, (r, body) => `Vercel create project ${r.status}: ${detailOf(body)}`);
    return toProjectSummary(answers.object(await answers.document(response)));
  },

  /** The provider answers 201 even when it refused the variable; those are listed in `failed`. */
  async addProjectEnv(access: VercelAccess, projectId: string, variable: NewVercelEnvVar): Promise<void> {
    const { key, value, target, type } = variable;
    const response = await write(access, "POST", `/v10/projects/${projectId}/env`, { key, value, target, type });
    const failed = list(answers.object(await answers.document(response)).failed);
    if (failed.length === 0) return;
    const reasons = failed.map((f) => {
      const error = record(record(f).error);
      return `${optionalText(error.key) ?? key}: ${optionalText(error.message) ?? optionalText(error.code) ?? "refused"}`;
    });
    throw new ProviderError("vercel", { kind: "status", status: response.status }, `Vercel add env ${response.status}: ${reasons.join("; ")}`);
  },

  async deleteProjectEnv(access: VercelAccess, projectId: string, envId: string | undefined): Promise<void> {
    if (!envId) throw new Error("Vercel env var without id cannot be deleted");
    await write(access, "DELETE", `/v9/projects/${projectId}/env/${envId}`);
  },
};
