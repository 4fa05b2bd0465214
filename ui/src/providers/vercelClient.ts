import { JSON_CONTENT, bearer, bodyStart, bodyText, isObject, listField, listOrBare, type JsonObject } from "./clientSupport";
import { VERCEL_API } from "./origins";
import { rateLimitedFetch, type HttpResponse, type RequestOptions } from "./rateLimitedFetch";

export interface VercelDeployment {
  uid: string;
  name: string;
  url: string;
  createdAt: number;
  readyState: string;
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
}

export interface VercelDeploymentPage {
  deployments: VercelDeployment[];
  pagination?: { count?: number; next?: number | null; prev?: number | null };
}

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

export interface VercelProject {
  id?: string;
  name: string;
  framework?: string | null;
  nodeVersion?: string;
  link?: { org?: string; repo?: string };
  targets?: { production?: { alias?: string[] } };
  updatedAt?: number;
  latestDeployments?: VercelDeployment[];
}

export interface VercelDomain {
  name: string;
  gitBranch?: string | null;
  verified: boolean;
}

export type VercelEnvTarget = "production" | "preview" | "development";

export interface VercelEnvVar {
  id: string;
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
  name?: string | null;
  username?: string;
  email?: string;
}

export interface VercelTeam {
  id: string;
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
  id: string | number;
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

// The provider documents some answers in forms older clients did not expect: detail endpoints
// answer the bare object, some lists are bare arrays, list items say `ready`/`created` and detail
// `id`. The decoders below take the documented form where the expected one is missing, so a real
// account never shows an empty or wrong result.

function toDeployment(raw: unknown): VercelDeployment {
  const d = isObject(raw) ? raw : {};
  return {
    ...d,
    uid: (d.uid ?? d.id) as string,
    createdAt: (d.createdAt ?? d.created) as number,
    readyAt: (d.readyAt ?? d.ready) as number | undefined,
  } as VercelDeployment;
}

function toBuildEvent(raw: unknown): VercelBuildEvent {
  const e = isObject(raw) ? raw : {};
  const payload = isObject(e.payload) ? e.payload : {};
  const known = ["error", "success", "warning", "command"];
  const type = String(e.type ?? payload.type ?? "");
  const level = typeof e.level === "string" ? e.level : undefined;
  return {
    ...e,
    id: String(e.id ?? payload.id ?? e.serial ?? ""),
    type: !known.includes(type) && level ? level : type,
    text: String(e.text ?? payload.text ?? ""),
  };
}

function toLogEntry(raw: unknown): VercelLogEntry {
  const l = isObject(raw) ? raw : {};
  return {
    ...l,
    id: String(l.id ?? l.rowId ?? ""),
    timestamp: (l.timestamp ?? l.timestampInMs) as number,
    message: String(l.message ?? ""),
    statusCode: (l.statusCode ?? l.responseStatusCode) as number | undefined,
    type: String(l.type ?? l.source ?? ""),
  };
}

/**
 * Runtime logs arrive as one JSON document or as one JSON object per line; a stream without lines
 * is a deployment that has logged nothing yet.
 */
function parseLogBody(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text
      .split("\n")
      .filter((line) => line.trim() !== "")
      .map((line) => JSON.parse(line));
  }
}

function toProject(raw: JsonObject): VercelProject {
  const latest = Array.isArray(raw.latestDeployments) ? raw.latestDeployments.map(toDeployment) : undefined;
  return { ...raw, ...(latest ? { latestDeployments: latest } : {}) } as VercelProject;
}

function toEnvVar(raw: unknown): VercelEnvVar {
  const e = isObject(raw) ? raw : {};
  const target = e.target == null ? [] : Array.isArray(e.target) ? e.target : [e.target];
  return { ...e, target } as VercelEnvVar;
}

function toGitRepo(raw: unknown): VercelGitRepo {
  const r = isObject(raw) ? raw : {};
  const owner = isObject(r.owner) ? (r.owner.name ?? r.namespace) : r.owner;
  return { ...r, owner } as VercelGitRepo;
}

async function failure(response: HttpResponse) {
  const body = await bodyText(response);
  const detail = body ? ` — ${body.slice(0, 200)}` : "";
  return new Error(`Vercel ${response.status}: ${response.statusText}${detail}`);
}

async function send(token: string, path: string) {
  const response = await rateLimitedFetch(VERCEL_API + path, { headers: bearer(token) });
  if (!response.ok) throw await failure(response);
  return response;
}

async function get(token: string, path: string): Promise<unknown> {
  return (await send(token, path)).json();
}

/** Writes whose outcome the refresh after them shows; only a transport failure fails them. */
async function fire(token: string, method: string, path: string, body?: unknown): Promise<void> {
  const options: RequestOptions =
    body === undefined
      ? { method, headers: bearer(token) }
      : { method, headers: { ...bearer(token), ...JSON_CONTENT }, body: JSON.stringify(body) };
  await rateLimitedFetch(VERCEL_API + path, options);
}

export const VercelClient = {
  async listDeployments(token: string, limit = 20): Promise<VercelDeployment[]> {
    return listField(await get(token, `/v6/deployments?limit=${limit}`), "deployments").map(toDeployment);
  },

  async listDeploymentsPage(token: string, until?: number): Promise<VercelDeploymentPage> {
    const query = until === undefined ? "" : `&until=${until}`;
    const doc = await get(token, `/v6/deployments?limit=20${query}`);
    return { ...(isObject(doc) ? doc : {}), deployments: listField(doc, "deployments").map(toDeployment) };
  },

  async getDeployment(token: string, id: string): Promise<VercelDeployment | null> {
    const doc = await get(token, `/v6/deployments/${id}`);
    if (!isObject(doc)) return null;
    if (isObject(doc.deployment)) return toDeployment(doc.deployment);
    return doc.id != null || doc.uid != null ? toDeployment(doc) : null;
  },

  async listDeploymentEvents(token: string, id: string, direction = "forward"): Promise<VercelBuildEvent[]> {
    const doc = await get(token, `/v1/deployments/${id}/events?direction=${direction}&limit=200`);
    return listOrBare(doc, "events").map(toBuildEvent);
  },

  async listDeploymentAliases(token: string, id: string): Promise<VercelAlias[]> {
    return listField(await get(token, `/v1/deployments/${id}/aliases`), "aliases");
  },

  async listProjects(token: string): Promise<VercelProjectSummary[]> {
    return listField(await get(token, "/v9/projects?limit=50"), "projects");
  },

  async getProject(token: string, id: string): Promise<VercelProject> {
    const doc = await get(token, `/v9/projects/${id}`);
    if (isObject(doc) && isObject(doc.project)) return toProject(doc.project);
    if (isObject(doc) && typeof doc.id === "string" && typeof doc.name === "string") return toProject(doc);
    throw new Error(`Vercel project "${id}" not found in response`);
  },

  async listProjectDomains(token: string, id: string): Promise<VercelDomain[]> {
    return listField(await get(token, `/v9/projects/${id}/domains`), "domains");
  },

  async listProjectEnv(token: string, id: string): Promise<VercelEnvVar[]> {
    const doc = await get(token, `/v9/projects/${id}/env`);
    const single = isObject(doc) && doc.envs === undefined && typeof doc.key === "string";
    return (single ? [doc] : listField(doc, "envs")).map(toEnvVar);
  },

  async listProjectWebhooks(token: string, id: string): Promise<VercelWebhook[]> {
    return listOrBare(await get(token, `/v1/projects/${id}/webhooks`), "webhooks");
  },

  async getUser(token: string): Promise<VercelUser | null> {
    const doc = await get(token, "/v2/user");
    return isObject(doc) && isObject(doc.user) ? (doc.user as VercelUser) : null;
  },

  async listTeams(token: string): Promise<VercelTeam[]> {
    return listField(await get(token, "/v2/teams"), "teams");
  },

  async listTeamMembers(token: string, teamId: string): Promise<VercelTeamMember[]> {
    return listField(await get(token, `/v1/teams/${teamId}/members`), "members");
  },

  async listDeploymentLogs(token: string, id: string): Promise<VercelLogEntry[]> {
    const response = await send(token, `/v1/deployments/${id}/logs`);
    return listOrBare(parseLogBody(await response.text()), "logs").map(toLogEntry);
  },

  async listGitNamespaces(token: string): Promise<VercelGitNamespace[]> {
    return listOrBare(await get(token, "/v1/integrations/git/namespaces"), "namespaces");
  },

  async listGitRepos(token: string, namespaceId: string | number): Promise<VercelGitRepo[]> {
    const doc = await get(token, `/v1/integrations/git/repos?namespace_id=${namespaceId}`);
    return listField(doc, "repos").map(toGitRepo);
  },

  async redeployDeployment(token: string, id: string): Promise<void> {
    await fire(token, "POST", `/v13/deployments/${id}/redeploy`, { target: "production" });
  },

  async cancelDeployment(token: string, id: string): Promise<void> {
    await fire(token, "PATCH", `/v12/deployments/${id}/cancel`);
  },

  async createProject(token: string, project: NewVercelProject): Promise<unknown> {
    const response = await rateLimitedFetch(`${VERCEL_API}/v9/projects`, {
      method: "POST",
      headers: { ...bearer(token), ...JSON_CONTENT },
      body: JSON.stringify(project),
    });
    if (!response.ok) throw new Error(`Vercel create project ${response.status}: ${await bodyStart(response)}`);
    return response.json();
  },

  async addProjectEnv(token: string, projectId: string, variable: NewVercelEnvVar): Promise<void> {
    const { key, value, target, type } = variable;
    await fire(token, "POST", `/v9/projects/${projectId}/env`, { key, value, target, type });
  },

  async deleteProjectEnv(token: string, projectId: string, envId: string): Promise<void> {
    await fire(token, "DELETE", `/v9/projects/${projectId}/env/${envId}`);
  },
};
