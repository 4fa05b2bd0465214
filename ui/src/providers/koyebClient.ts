import { JSON_CONTENT, bearer, bodyStart, isObject, listField } from "./clientSupport";
import { KOYEB_API } from "./origins";
import { rateLimitedFetch } from "./rateLimitedFetch";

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
  app_id: string;
  updated_at: string;
  version?: string | number;
  port?: number;
  scalings?: { min?: number; max?: number };
  regions?: string[];
}

export interface KoyebDeployment {
  id: string;
  service_id: string;
  status: string;
  version?: string | number;
  created_at: string;
  ended_at?: string;
  metadata?: { git?: { sha?: string; message?: string; branch?: string } };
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
  city?: string;
  country?: string;
  datacenter?: string;
}

export interface NewKoyebApp {
  name: string;
}

export interface NewKoyebSecret {
  name: string;
  value: string;
  type: "sensitive" | "simple";
}

// The provider files commit details under `metadata.trigger.git`; views read `metadata.git`.
function toDeployment(raw: unknown): KoyebDeployment {
  const d = isObject(raw) ? raw : {};
  const metadata = isObject(d.metadata) ? d.metadata : {};
  const trigger = isObject(metadata.trigger) ? metadata.trigger : {};
  const git = metadata.git ?? trigger.git;
  return { ...d, metadata: { ...metadata, ...(git ? { git } : {}) } } as KoyebDeployment;
}

// The region catalogue names a region by `id` and `name` and lists its datacenters.
function toRegion(raw: unknown): KoyebRegion {
  const r = isObject(raw) ? raw : {};
  const datacenters = Array.isArray(r.datacenters) ? r.datacenters : [];
  return {
    ...r,
    slug: r.slug ?? r.id,
    city: r.city ?? r.name,
    datacenter: r.datacenter ?? datacenters[0],
  } as KoyebRegion;
}

const authorized = (token: string) => ({ ...bearer(token), ...JSON_CONTENT });

async function read(token: string, path: string, errorPrefix: string): Promise<unknown> {
  const response = await rateLimitedFetch(KOYEB_API + path, { headers: authorized(token) });
  if (!response.ok) throw new Error(`${errorPrefix}: ${response.status}`);
  return response.json();
}

/** Service and deployment commands: any answer counts as done, the refresh after them shows the outcome. */
async function command(token: string, path: string, withBody?: unknown): Promise<void> {
  await rateLimitedFetch(
    KOYEB_API + path,
    withBody === undefined
      ? { method: "POST", headers: bearer(token) }
      : { method: "POST", headers: authorized(token), body: JSON.stringify(withBody) },
  );
}

export const KoyebClient = {
  async listApps(token: string): Promise<KoyebApp[]> {
    return listField(await read(token, "/apps", "Koyeb apps error"), "apps");
  },

  async listServices(token: string): Promise<KoyebService[]> {
    return listField(await read(token, "/services", "Koyeb services error"), "services");
  },

  async getService(token: string, id: string): Promise<Partial<KoyebService>> {
    const doc = await read(token, `/services/${id}`, "Koyeb service error");
    return isObject(doc) && isObject(doc.service) ? (doc.service as Partial<KoyebService>) : {};
  },

  async listServiceDeployments(token: string, serviceId: string, limit = 10): Promise<KoyebDeployment[]> {
    const doc = await read(token, `/deployments?service_id=${serviceId}&limit=${limit}`, "Koyeb deployments error");
    return listField(doc, "deployments").map(toDeployment);
  },

  async listDeployments(token: string, limit = 50): Promise<KoyebDeployment[]> {
    return listField(await read(token, `/deployments?limit=${limit}`, "Koyeb deployments error"), "deployments").map(
      toDeployment,
    );
  },

  async listInstances(token: string, serviceId: string): Promise<KoyebInstance[]> {
    return listField(await read(token, `/instances?service_id=${serviceId}`, "Koyeb instances error"), "instances");
  },

  async listDomains(token: string, appId?: string): Promise<KoyebDomain[]> {
    const path = appId ? `/domains?app_id=${appId}` : "/domains";
    return listField(await read(token, path, "Koyeb domains error"), "domains");
  },

  async listSecrets(token: string): Promise<KoyebSecret[]> {
    return listField(await read(token, "/secrets", "Koyeb secrets error"), "secrets");
  },

  async createSecret(token: string, secret: NewKoyebSecret): Promise<Partial<KoyebSecret>> {
    const response = await rateLimitedFetch(`${KOYEB_API}/secrets`, {
      method: "POST",
      headers: authorized(token),
      body: JSON.stringify({ secret }),
    });
    if (!response.ok) throw new Error(`Koyeb create secret error: ${response.status}`);
    const doc = await response.json();
    return isObject(doc) && isObject(doc.secret) ? (doc.secret as Partial<KoyebSecret>) : {};
  },

  async deleteSecret(token: string, id: string): Promise<void> {
    const response = await rateLimitedFetch(`${KOYEB_API}/secrets/${id}`, { method: "DELETE", headers: authorized(token) });
    if (!response.ok) throw new Error(`Koyeb delete secret error: ${response.status}`);
  },

  /** The provider documents its region list only under the catalogue. */
  async listRegions(token: string): Promise<KoyebRegion[]> {
    return listField(await read(token, "/catalog/regions", "Koyeb regions error"), "regions").map(toRegion);
  },

  async redeployService(token: string, id: string): Promise<void> {
    await command(token, `/services/${id}/redeploy`, { use_cache: true });
  },

  async pauseService(token: string, id: string): Promise<void> {
    await command(token, `/services/${id}/pause`);
  },

  async resumeService(token: string, id: string): Promise<void> {
    await command(token, `/services/${id}/resume`);
  },

  async createApp(token: string, app: NewKoyebApp): Promise<unknown> {
    const response = await rateLimitedFetch(`${KOYEB_API}/apps`, {
      method: "POST",
      headers: authorized(token),
      body: JSON.stringify(app),
    });
    if (!response.ok) throw new Error(`Koyeb create app ${response.status}: ${await bodyStart(response)}`);
    return response.json();
  },

  async cancelDeployment(token: string, id: string): Promise<void> {
    await command(token, `/deployments/${id}/cancel`);
  },
};
