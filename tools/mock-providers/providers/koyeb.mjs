// Koyeb: apps with services (one degraded, one unhealthy), deployments, instances, secrets.
import { DAY, HOUR, MINUTE, idFrom, iso, json, limitOf, route, uuid } from "../http.mjs";

const ORG = "c402bcad-d06d-4fd6-8af2-08b790c0e249";

const APPS = [
  { name: "shop", services: [["api", "WEB", "HEALTHY"], ["worker", "WORKER", "DEGRADED"]] },
  { name: "analytics", services: [["ingest", "WEB", "UNHEALTHY"], ["scheduler", "WORKER", "HEALTHY"]] },
  { name: "sandbox", services: [["preview", "WEB", "PAUSED"]] },
];

const DEPLOY_STATES = { HEALTHY: ["HEALTHY", "STOPPED"], DEGRADED: ["DEGRADED", "STOPPED"], UNHEALTHY: ["ERROR", "HEALTHY", "STOPPED"], PAUSED: ["STOPPED"] };

const COMMIT_MESSAGES = ["Speed up cold start", "Add metrics endpoint", "Fix queue retry"];

function appRecord(now, spec, a) {
  const healthy = spec.services.every(([, , status]) => status === "HEALTHY");
  return {
    id: uuid(a + 1),
    name: spec.name,
    organization_id: ORG,
    created_at: iso(now - (40 + a) * DAY),
    updated_at: iso(now - (a + 1) * 5 * HOUR),
    status: healthy ? "HEALTHY" : "DEGRADED",
    messages: [],
  };
}

function domainRecord(app, a) {
  return {
    id: uuid(100 + a),
    organization_id: ORG,
    name: `${app.name}-acme.koyeb.app`,
    created_at: app.created_at,
    updated_at: app.updated_at,
    status: "ACTIVE",
    type: "AUTOASSIGNED",
    app_id: app.id,
    deployment_group: "prod",
    version: "3",
  };
}

/** A deployment as the provider lists it, commit details under `metadata.trigger.git`. */
function deploymentRecord(now, { id, service, app, status, version, hoursAgo, seed }) {
  const created = now - hoursAgo * HOUR - 10 * MINUTE;
  const ended = status === "STOPPED" || status === "ERROR";
  return {
    id,
    service_id: service.id,
    app_id: app.id,
    organization_id: ORG,
    status,
    version: String(version),
    created_at: iso(created),
    updated_at: iso(created + 3 * MINUTE),
    ...(ended ? { terminated_at: iso(created + 30 * HOUR) } : {}),
    metadata: {
      trigger: {
        type: "GIT",
        actor: "USER",
        git: {
          provider: "GITHUB",
          repository: `github.com/acme/${service.name}`,
          branch: "main",
          sha: idFrom("", seed, 40).replace(/[g-z]/g, "c"),
          message: COMMIT_MESSAGES[seed % COMMIT_MESSAGES.length],
          sender_username: "jdoe",
        },
      },
    },
    definition: { name: service.name, type: service.type, regions: ["fra"], scalings: [{ min: 1, max: 2 }], ports: [{ port: 8000, protocol: "http" }] },
    deployment_group: "prod",
  };
}

function instanceRecord(now, service, region, n) {
  const unhealthy = service.status !== "HEALTHY" && n === 0;
  return {
    id: uuid(800 + service.seed * 2 + n),
    service_id: service.id,
    app_id: service.app_id,
    organization_id: ORG,
    region,
    datacenter: `${region}1`,
    type: "nano",
    status: unhealthy ? "UNHEALTHY" : "HEALTHY",
    created_at: iso(now - DAY),
    updated_at: iso(now - HOUR),
    messages: [],
  };
}

export function createKoyeb({ now }) {
  const apps = APPS.map((spec, a) => appRecord(now, spec, a));
  const domains = apps.map(domainRecord);
  const services = [];
  const deployments = [];
  const instances = [];
  APPS.forEach((spec, a) => {
    spec.services.forEach(([name, type, status], s) => {
      const seed = a * 10 + s;
      const history = DEPLOY_STATES[status];
      const ids = history.map((_, n) => uuid(300 + seed * 10 + n));
      const service = {
        id: uuid(200 + seed),
        name,
        type,
        organization_id: ORG,
        app_id: apps[a].id,
        created_at: iso(now - 30 * DAY),
        updated_at: iso(now - (a * 2 + s + 1) * HOUR),
        status,
        messages: status === "HEALTHY" ? [] : ["Instance is unhealthy"],
        version: String(12 - s),
        active_deployment_id: ids[0],
        latest_deployment_id: ids[0],
      };
      services.push(service);
      history.forEach((dstatus, n) =>
        deployments.push(
          deploymentRecord(now, { id: ids[n], service, app: apps[a], status: dstatus, version: history.length - n, hoursAgo: a * 2 + s + n * 30, seed: 700 + seed + n }),
        ),
      );
      if (status !== "PAUSED") ["fra", "was"].slice(0, s + 1).forEach((region, n) => instances.push(instanceRecord(now, { ...service, seed }, region, n)));
    });
  });
  const secrets = [
    { id: uuid(900), name: "DATABASE_URL", organization_id: ORG, type: "SIMPLE", created_at: iso(now - 20 * DAY), updated_at: iso(now - 20 * DAY) },
    { id: uuid(901), name: "STRIPE_KEY", organization_id: ORG, type: "SIMPLE", created_at: iso(now - 9 * DAY), updated_at: iso(now - 2 * DAY) },
    { id: uuid(902), name: "ghcr-pull", organization_id: ORG, type: "REGISTRY", created_at: iso(now - 50 * DAY), updated_at: iso(now - 50 * DAY) },
  ];
  return {
    state: { apps, services, deployments, instances, domains, secrets, nextSeed: 5000 },
    routes,
    emptied: (state) => ({ ...state, apps: [], services: [], deployments: [], instances: [], domains: [], secrets: [] }),
    errorBody: (status) => (status === 401 ? { status: 401, code: "authentication_error", message: "Request unauthenticated with bearer" } : { status, code: "internal", message: "Internal error" }),
  };
}

const envelope = (name, list, extra = {}) => json({ [name]: list, limit: 100, offset: 0, count: list.length, ...extra });
const notFound = () => json({ status: 404, code: "not_found", message: "Not found" }, 404);

function setStatus(state, id, status) {
  const s = state.services.find((x) => x.id === id);
  if (!s) return false;
  state.services = state.services.map((x) => (x === s ? { ...x, status, updated_at: new Date().toISOString() } : x));
  return true;
}

const routes = [
  route("GET", "/v1/apps", ({ state }) => envelope("apps", state.apps, { has_next: false })),
  route("POST", "/v1/apps", ({ state, body, now }) => {
    if (!body?.name || !/^[a-z0-9-]{3,23}$/.test(body.name)) {
      return json({ status: 400, code: "invalid_argument", message: "Validation error", fields: [{ field: "name", description: "must be 3 to 23 lowercase letters, digits or dashes" }] }, 400);
    }
    const app = { id: uuid(state.nextSeed++), name: body.name, organization_id: ORG, created_at: iso(now), updated_at: iso(now), status: "STARTING", messages: [] };
    state.apps = [...state.apps, app];
    return json({ app });
  }),
  route("GET", "/v1/services", ({ state }) => envelope("services", state.services, { has_next: false })),
  route("GET", "/v1/services/:id", ({ state, params }) => {
    const s = state.services.find((x) => x.id === params.id);
    return s ? json({ service: s }) : notFound();
  }),
  route("POST", "/v1/services/:id/redeploy", ({ state, params, now }) => {
    const s = state.services.find((x) => x.id === params.id);
    if (!s) return notFound();
    const last = state.deployments.find((d) => d.service_id === s.id);
    const fresh = { ...last, id: uuid(state.nextSeed++), status: "PENDING", created_at: iso(now), updated_at: iso(now), terminated_at: undefined, version: String(Number(last?.version ?? 0) + 1) };
    state.deployments = [fresh, ...state.deployments];
    return json({ deployment: fresh });
  }),
  route("POST", "/v1/services/:id/pause", ({ state, params }) => (setStatus(state, params.id, "PAUSED") ? json({}) : notFound())),
  route("POST", "/v1/services/:id/resume", ({ state, params }) => (setStatus(state, params.id, "HEALTHY") ? json({}) : notFound())),
  route("GET", "/v1/deployments", ({ state, query }) => {
    const serviceId = query.get("service_id");
    const list = state.deployments.filter((d) => !serviceId || d.service_id === serviceId).sort((a, b) => b.created_at.localeCompare(a.created_at));
    return envelope("deployments", list.slice(0, limitOf(query, 10, 100)), { has_next: list.length > limitOf(query, 10, 100) });
  }),
  route("POST", "/v1/deployments/:id/cancel", ({ state, params }) => {
    const d = state.deployments.find((x) => x.id === params.id);
    if (!d) return notFound();
    state.deployments = state.deployments.map((x) => (x === d ? { ...x, status: "CANCELED", updated_at: new Date().toISOString() } : x));
    return json({});
  }),
  route("GET", "/v1/instances", ({ state, query }) => envelope("instances", state.instances.filter((i) => i.service_id === query.get("service_id")), { order: "desc" })),
  route("GET", "/v1/domains", ({ state, query }) => envelope("domains", state.domains.filter((d) => !query.get("app_id") || d.app_id === query.get("app_id")))),
  route("GET", "/v1/secrets", ({ state }) => envelope("secrets", state.secrets)),
  route("POST", "/v1/secrets", ({ state, body, now }) => {
    const given = body?.secret;
    if (!given?.name) return json({ status: 400, code: "invalid_argument", message: "name is required" }, 400);
    if (state.secrets.some((s) => s.name === given.name)) return json({ status: 409, code: "already_exists", message: "Secret already exists" }, 409);
    const secret = { id: uuid(state.nextSeed++), name: given.name, organization_id: ORG, type: String(given.type ?? "simple").toUpperCase(), created_at: iso(now), updated_at: iso(now) };
    state.secrets = [...state.secrets, secret];
    return json({ secret });
  }),
  route("DELETE", "/v1/secrets/:id", ({ state, params }) => {
    if (!state.secrets.some((s) => s.id === params.id)) return notFound();
    state.secrets = state.secrets.filter((s) => s.id !== params.id);
    return json({});
  }),
  route("GET", "/v1/catalog/regions", ({ state }) =>
    envelope("regions", state.apps.length === 0 ? [] : [
      { id: "fra", name: "Frankfurt", coordinates: ["50.1109", "8.6821"], status: "available", instances: ["free", "nano", "small"], datacenters: ["fra1"], scope: "metropolitan" },
      { id: "was", name: "Washington, D.C.", coordinates: ["38.9072", "-77.0369"], status: "available", instances: ["nano", "small"], datacenters: ["was1"], scope: "metropolitan" },
      { id: "sin", name: "Singapore", coordinates: ["1.3521", "103.8198"], status: "available", instances: ["nano"], datacenters: ["sin1"], scope: "metropolitan" },
    ]),
  ),
];
