import { JSON_CONTENT, bearer, bodyStart, expectList, isObject, listField, type JsonObject } from "./clientSupport";
import { RENDER_API } from "./origins";
import { rateLimitedFetch, type RequestOptions } from "./rateLimitedFetch";

export interface RenderService {
  id: string;
  name: string;
  type: string;
  suspended: string;
  updatedAt: string;
  autoDeploy: string;
  numInstances?: number;
  healthCheckPath?: string;
  serviceDetails?: { url?: string; plan?: string; branch?: string };
}

export interface RenderDeploy {
  id: string;
  status?: string;
  createdAt?: string;
  finishedAt?: string;
  commit?: { id?: string; message?: string };
  serviceId: string;
}

export interface RenderOwner {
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

export interface NewRenderService {
  type: string;
  name: string;
  repo: string;
  branch: string;
  plan: string;
  region: string;
  buildCommand?: string;
  startCommand?: string;
}

// The provider keeps `numInstances` and `healthCheckPath` inside `serviceDetails` and `branch` at
// the top level; views read them where older answers had them, so both places are filled.
function toService(raw: unknown): RenderService {
  const s = isObject(raw) ? raw : {};
  const details = isObject(s.serviceDetails) ? s.serviceDetails : {};
  return {
    ...s,
    numInstances: s.numInstances ?? details.numInstances,
    healthCheckPath: s.healthCheckPath ?? details.healthCheckPath,
    serviceDetails: { ...details, branch: details.branch ?? s.branch },
  } as RenderService;
}

function toEnvVar(raw: unknown): RenderEnvVar {
  const item = isObject(raw) ? raw : {};
  const envVar = isObject(item.envVar) ? item.envVar : item;
  return { ...envVar, value: envVar.value ?? "" } as RenderEnvVar;
}

function toCustomDomain(raw: unknown): RenderCustomDomain {
  const wrapper = isObject(raw) ? raw : {};
  const d: JsonObject = isObject(wrapper.customDomain) ? wrapper.customDomain : {};
  return {
    id: d.id as string,
    domain: d.name as string,
    publicSuffix: d.publicSuffix as string,
    redirectFor: d.redirectForName as string,
    verified: d.verificationStatus === "verified",
    createdAt: d.createdAt as string,
  };
}

const field = (raw: unknown, name: string) => (isObject(raw) ? raw[name] : undefined);

async function request(token: string, path: string, options: RequestOptions = {}) {
  return rateLimitedFetch(RENDER_API + path, { headers: { ...bearer(token), ...JSON_CONTENT }, ...options });
}

async function read(token: string, path: string, errorPrefix: string): Promise<unknown> {
  const response = await request(token, path);
  if (!response.ok) throw new Error(`${errorPrefix}: ${response.status}`);
  return response.json();
}

/** Writes report the start of the provider's answer, which says why it refused. */
async function write(token: string, path: string, errorPrefix: string, body?: unknown) {
  const options: RequestOptions =
    body === undefined
      ? { method: "POST", headers: bearer(token) }
      : { method: "POST", body: JSON.stringify(body) };
  const response = await request(token, path, options);
  if (!response.ok) throw new Error(`${errorPrefix} ${response.status}: ${await bodyStart(response)}`);
  return response;
}

/** A successful write may carry no body at all (202 Queued). */
async function decodedOrNothing(response: { text(): Promise<string> }): Promise<unknown> {
  const text = await response.text();
  return text.trim() === "" ? null : JSON.parse(text);
}

export const RenderClient = {
  async listServices(token: string): Promise<RenderService[]> {
    const doc = await read(token, "/services?limit=100", "Render API error");
    return expectList(doc, "Render services").map((item) => toService(field(item, "service")));
  },

  async getService(token: string, id: string): Promise<RenderService> {
    const doc = await read(token, `/services/${id}`, "Render service error");
    if (isObject(doc) && isObject(doc.service)) return toService(doc.service);
    if (isObject(doc) && typeof doc.id === "string") return toService(doc);
    throw new Error(`Render service not found: ${id}`);
  },

  async listDeploys(token: string, serviceId: string, limit = 5): Promise<RenderDeploy[]> {
    const doc = await read(token, `/services/${serviceId}/deploys?limit=${limit}`, "Render deployments error");
    return expectList(doc, "Render deploys").map((item) => ({ ...(field(item, "deploy") as object), serviceId }) as RenderDeploy);
  },

  async triggerDeploy(token: string, serviceId: string): Promise<unknown> {
    const response = await write(token, `/services/${serviceId}/deploys`, "Render deploy error", {
      clearCache: "do_not_clear",
    });
    return decodedOrNothing(response);
  },

  async suspendService(token: string, id: string): Promise<void> {
    await write(token, `/services/${id}/suspend`, "Render suspend error");
  },

  async resumeService(token: string, id: string): Promise<void> {
    await write(token, `/services/${id}/resume`, "Render resume error");
  },

  async createService(token: string, service: NewRenderService): Promise<unknown> {
    const response = await write(token, "/services", "Render create service", service);
    return decodedOrNothing(response);
  },

  async cancelDeploy(token: string, serviceId: string, deployId: string): Promise<void> {
    await write(token, `/services/${serviceId}/deploys/${deployId}/cancel`, "Render cancel deploy error");
  },

  async getOwner(token: string): Promise<RenderOwner> {
    const doc = await read(token, "/owners", "Render owner error");
    const owner = field(expectList(doc, "Render owners")[0], "owner");
    if (!isObject(owner)) throw new Error("No workspace found");
    return owner as unknown as RenderOwner;
  },

  async listEnvVars(token: string, serviceId: string): Promise<RenderEnvVar[]> {
    const doc = await read(token, `/services/${serviceId}/env-vars`, "Render env-vars error");
    return (Array.isArray(doc) ? doc : listField(doc, "envVars")).map(toEnvVar);
  },

  async listCustomDomains(token: string, serviceId: string): Promise<RenderCustomDomain[]> {
    const doc = await read(token, `/services/${serviceId}/custom-domains`, "Render custom-domains error");
    return expectList(doc, "Render custom domains").map(toCustomDomain);
  },
};
