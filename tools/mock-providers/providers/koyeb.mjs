// Koyeb: apps with services (one degraded, one unhealthy, one paused), deployments, instances,
// secrets, in `limit`/`offset` pages with the provider's status words.
import { DAY, HOUR, MINUTE, SIZED, idFrom, iso, json, limitOf, offsetPage, route, uuid } from "../http.mjs";

const ORG = "c402bcad-d06d-4fd6-8af2-08b790c0e249";

const APPS = [
  { name: "shop", services: [["api", "WEB", "HEALTHY"], ["worker", "WORKER", "DEGRADED"]] },
  { name: "analytics", services: [["ingest", "WEB", "UNHEALTHY"], ["scheduler", "WORKER", "HEALTHY", ["STARTING", "HEALTHY", "STOPPED"]]] },
  { name: "sandbox", services: [["preview", "WEB", "PAUSED"]] },
];

const DEPLOY_STATES = { HEALTHY: ["HEALTHY", "STOPPED"], DEGRADED: ["DEGRADED", "STOPPED"], UNHEALTHY: ["ERROR", "HEALTHY", "STOPPED"], PAUSED: ["STOPPED"] };

/** Deployments that have not become healthy yet; only these can be cancelled. */
const CANCELABLE = ["PENDING", "PROVISIONING", "SCHEDULED", "ALLOCATING", "STARTING"];
const SUCCEEDED = ["HEALTHY", "DEGRADED"];
const SECRET_TYPES = ["SIMPLE", "REGISTRY", "MANAGED"];

/** What a running service prints: stdout mostly, now and then a line to stderr. */
const LOG_TEXTS = [
  ["stdout", "Listening on :8000"],
  ["stdout", "GET /orders 200 31ms"],
  ["stderr", "WARN retrying queue connection"],
  ["stdout", "POST /orders 201 54ms"],
  ["stderr", "Error: payment gateway timed out"],
];
const LOG_LINES_PER_SERVICE = 240;
const LOG_STEP = 15_000;

/** A running service's runtime lines, oldest first, as the log query answers them. */
function serviceLogs(now, service, instanceId) {
  return Array.from({ length: LOG_LINES_PER_SERVICE }, (_, n) => {
    const [stream, text] = LOG_TEXTS[n % LOG_TEXTS.length];
    return {
      msg: `${text} (${service.name})`,
      created_at: iso(now - (LOG_LINES_PER_SERVICE - n) * LOG_STEP),
      labels: { type: "runtime", stream, service_id: service.id, instance_id: instanceId, organization_id: ORG },
    };
  });
}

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

/**
 * The user's own domains: the second app's is active with its certificate, the third's still
 * waits for its CNAME, as a domain just added does.
 */
function customDomainRecord(app, a) {
  return {
    ...domainRecord(app, a),
    id: uuid(200 + a),
    name: `${app.name}.acme.dev`,
    status: a === 1 ? "ACTIVE" : "PENDING",
    type: "CUSTOM",
    intended_cname: `${app.name}-acme.koyeb.app`,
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
  const sha = idFrom("", seed, 40).replace(/[g-z]/g, "c");
  const message = COMMIT_MESSAGES[seed % COMMIT_MESSAGES.length];
  return {
    id,
    service_id: service.id,
    app_id: app.id,
    organization_id: ORG,
    status,
    version: String(version),
    created_at: iso(created),
    updated_at: iso(created + 3 * MINUTE),
    ...(SUCCEEDED.includes(status) ? { succeeded_at: iso(created + 2 * MINUTE + 5_000) } : {}),
    // How unset times are written is not documented: finished records leave them out, those still starting write null.
    ...(status === "STOPPED" || status === "ERROR" ? { terminated_at: iso(created + (status === "ERROR" ? 3 * MINUTE : 30 * HOUR)) } : {}),
    ...(CANCELABLE.includes(status) ? { succeeded_at: null, terminated_at: null } : {}),
    metadata: {
      trigger: {
        type: "GIT",
        actor: "USER",
        git: {
          provider: "GITHUB",
          repository: `github.com/acme/${service.name}`,
          branch: "main",
          sha,
          message,
          sender_username: "jdoe",
        },
      },
      git: { last_provisioned_deployment_id: id, git_env: { sha, commit_author: "jdoe", commit_message: message } },
    },
    definition: {
      name: service.name,
      type: service.type,
      regions: ["fra", "was"].slice(0, 1 + (seed % 2)),
      scalings: [{ scopes: ["region:fra"], min: 1, max: 2 + (seed % 3) }],
      ports: [{ port: 8000 + (seed % 10), protocol: "http" }],
      env: [
        { key: "PORT", value: String(8000 + (seed % 10)) },
        { key: "DATABASE_URL", secret: "DATABASE_URL" },
        { key: "SESSION_KEY", value: `koyeb-session-${seed}` },
      ],
    },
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
  const domains = [...apps.map(domainRecord), ...apps.map(customDomainRecord).slice(1, 3)];
  const services = [];
  const deployments = [];
  const instances = [];
  APPS.forEach((spec, a) => {
    spec.services.forEach(([name, type, status, ownHistory], s) => {
      const seed = a * 10 + s;
      const history = ownHistory ?? DEPLOY_STATES[status];
      const active = Math.max(0, history.findIndex((d) => SUCCEEDED.includes(d)));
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
        active_deployment_id: ids[active],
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
    { id: uuid(900), name: "DATABASE_URL", organization_id: ORG, type: "SIMPLE", value: "postgres://koyeb:demo@db.internal/shop", created_at: iso(now - 20 * DAY), updated_at: iso(now - 20 * DAY) },
    { id: uuid(901), name: "STRIPE_KEY", organization_id: ORG, type: "SIMPLE", value: "sk_test_koyeb_demo", created_at: iso(now - 9 * DAY), updated_at: iso(now - 2 * DAY) },
    { id: uuid(902), name: "ghcr-pull", organization_id: ORG, type: "REGISTRY", created_at: iso(now - 50 * DAY), updated_at: iso(now - 50 * DAY) },
  ];
  const logs = Object.fromEntries(
    services.map((service) => [service.id, service.status === "PAUSED" ? [] : serviceLogs(now, service, instances.find((i) => i.service_id === service.id)?.id ?? "")]),
  );
  return {
    state: { apps, services, deployments, instances, domains, secrets, logs, nextSeed: 5000 },
    routes,
    emptied: (state) => ({ ...state, apps: [], services: [], deployments: [], instances: [], domains: [], secrets: [], logs: {} }),
    errorBody: (status) =>
      status === 401 ? { status: 401, code: "authentication_error", message: "Request unauthenticated with bearer" } : { status, code: "api_error", message: "Internal error" },
    limitAnswer,
    framing: SIZED,
  };
}

/**
 * No limit answer is documented beyond the `rate_limit_error` code; the headers are the ones seen
 * on live answers, the reset given here in epoch seconds as that header family usually is.
 */
function limitAnswer({ now, resetIn }) {
  const headers = { "x-ratelimit-limit": "300", "x-ratelimit-remaining": "0", "x-ratelimit-reset": String(Math.ceil(now / 1000) + resetIn) };
  return json({ status: 429, code: "rate_limit_error", message: "Too many requests" }, 429, headers);
}

const notFound = () => json({ status: 404, code: "unknown_resource", message: "Not found" }, 404);
const invalid = (field, description) => json({ status: 400, code: "invalid_argument", message: "Validation error", fields: [{ field, description }] }, 400);

function setStatus(state, id, status) {
  const s = state.services.find((x) => x.id === id);
  if (!s) return false;
  state.services = state.services.map((x) => (x === s ? { ...x, status, updated_at: new Date().toISOString() } : x));
  return true;
}

/**
 * GET /v1/streams/logs/query: runtime or build lines of one service (or instance), filtered by
 * text, in `order` within [start, end]; `pagination` names the window of the lines left out.
 */
function queryLogs({ state, query, now }) {
  const serviceId = query.get("service_id");
  const instanceId = query.get("instance_id");
  if (!serviceId && !instanceId) return invalid("service_id", "one of service_id, deployment_id or instance_id is required");
  const type = query.get("type") ?? "runtime";
  if (!["runtime", "build"].includes(type)) return invalid("type", "must be runtime or build");
  const order = query.get("order") ?? "desc";
  if (!["asc", "desc"].includes(order)) return invalid("order", "must be asc or desc");
  const end = query.get("end") === null ? now : Date.parse(query.get("end"));
  const start = query.get("start") === null ? end - 15 * MINUTE * 8 : Date.parse(query.get("start"));
  if (Number.isNaN(start) || Number.isNaN(end)) return invalid("start", "must be an RFC 3339 time");
  const text = (query.get("text") ?? "").toLowerCase();
  const limit = limitOf(query, 100, 1000);
  const lines = (type === "build" ? [] : Object.values(state.logs).flat())
    .filter((l) => (!serviceId || l.labels.service_id === serviceId) && (!instanceId || l.labels.instance_id === instanceId))
    .filter((l) => { const at = Date.parse(l.created_at); return at >= start && at <= end; })
    .filter((l) => l.msg.toLowerCase().includes(text))
    .sort((a, b) => (order === "desc" ? b.created_at.localeCompare(a.created_at) : a.created_at.localeCompare(b.created_at)));
  const data = lines.slice(0, limit);
  const more = lines.length > limit;
  const edge = data.length > 0 ? Date.parse(data[data.length - 1].created_at) : end;
  const window = order === "desc" ? { next_start: iso(start), next_end: iso(edge - 1) } : { next_start: iso(edge + 1), next_end: iso(end) };
  return json({ data, pagination: { has_more: more, ...(more ? window : {}) } });
}

const routes = [
  route("GET", "/v1/streams/logs/query", queryLogs),
  route("GET", "/v1/apps", ({ state, query }) => offsetPage("apps", state.apps, query, { hasNext: true })),
  route("POST", "/v1/apps", ({ state, body, now }) => {
    if (!body?.name || !/^[a-z0-9-]{3,23}$/.test(body.name)) {
      return invalid("name", "must be 3 to 23 lowercase letters, digits or dashes");
    }
    const app = { id: uuid(state.nextSeed++), name: body.name, organization_id: ORG, created_at: iso(now), updated_at: iso(now), status: "STARTING", messages: [] };
    state.apps = [...state.apps, app];
    return json({ app });
  }),
  route("GET", "/v1/services", ({ state, query }) => offsetPage("services", state.services, query, { hasNext: true })),
  route("GET", "/v1/services/:id", ({ state, params }) => {
    const s = state.services.find((x) => x.id === params.id);
    return s ? json({ service: s }) : notFound();
  }),
  route("POST", "/v1/services/:id/redeploy", ({ state, params, now }) => {
    const s = state.services.find((x) => x.id === params.id);
    if (!s) return notFound();
    const last = state.deployments.find((d) => d.service_id === s.id);
    const fresh = { ...last, id: uuid(state.nextSeed++), status: "PENDING", created_at: iso(now), updated_at: iso(now), succeeded_at: null, terminated_at: null, version: String(Number(last?.version ?? 0) + 1) };
    state.deployments = [fresh, ...state.deployments];
    state.services = state.services.map((x) => (x === s ? { ...x, latest_deployment_id: fresh.id } : x));
    return json({ deployment: fresh });
  }),
  route("POST", "/v1/services/:id/pause", ({ state, params }) => (setStatus(state, params.id, "PAUSED") ? json({}) : notFound())),
  route("POST", "/v1/services/:id/resume", ({ state, params }) => (setStatus(state, params.id, "RESUMING") ? json({}) : notFound())),
  route("GET", "/v1/deployments", ({ state, query }) => {
    const serviceId = query.get("service_id");
    const list = state.deployments.filter((d) => !serviceId || d.service_id === serviceId).sort((a, b) => b.created_at.localeCompare(a.created_at));
    return offsetPage("deployments", list, query, { hasNext: true });
  }),
  route("GET", "/v1/deployments/:id", ({ state, params }) => {
    const d = state.deployments.find((x) => x.id === params.id);
    return d ? json({ deployment: d }) : notFound();
  }),
  route("POST", "/v1/deployments/:id/cancel", ({ state, params }) => {
    const d = state.deployments.find((x) => x.id === params.id);
    if (!d) return notFound();
    if (!CANCELABLE.includes(d.status)) return json({ status: 400, code: "invalid_argument", message: `Deployment in status ${d.status} cannot be canceled` }, 400);
    state.deployments = state.deployments.map((x) => (x === d ? { ...x, status: "CANCELED", updated_at: new Date().toISOString(), terminated_at: new Date().toISOString() } : x));
    return json({});
  }),
  route("GET", "/v1/instances", ({ state, query }) => offsetPage("instances", state.instances.filter((i) => i.service_id === query.get("service_id")), query)),
  // Domains are filtered by the repeatable `app_ids`; other parameters are not known to the provider.
  route("GET", "/v1/domains", ({ state, query }) => {
    const apps = query.getAll("app_ids");
    return offsetPage("domains", state.domains.filter((d) => apps.length === 0 || apps.includes(d.app_id)), query);
  }),
  route("GET", "/v1/secrets", ({ state, query }) => offsetPage("secrets", state.secrets, query)),
  route("POST", "/v1/secrets", ({ state, body, now }) => {
    const unknown = Object.keys(body ?? {}).find((key) => !["name", "type", "value", "project_id"].includes(key));
    if (unknown) return invalid(unknown, "unknown field");
    if (!body?.name) return invalid("name", "is required");
    const type = body.type ?? "SIMPLE";
    if (!SECRET_TYPES.includes(type)) return invalid("type", `must be one of ${SECRET_TYPES.join(", ")}`);
    if (state.secrets.some((s) => s.name === body.name)) return json({ status: 409, code: "already_exists", message: "Secret already exists" }, 409);
    const secret = { id: uuid(state.nextSeed++), name: body.name, organization_id: ORG, type, value: body.value, created_at: iso(now), updated_at: iso(now) };
    state.secrets = [...state.secrets, secret];
    return json({ secret });
  }),
  route("DELETE", "/v1/secrets/:id", ({ state, params }) => {
    if (!state.secrets.some((s) => s.id === params.id)) return notFound();
    state.secrets = state.secrets.filter((s) => s.id !== params.id);
    return json({});
  }),
  route("GET", "/v1/catalog/regions", ({ state, query }) =>
    offsetPage("regions", state.apps.length === 0 ? [] : [
      { id: "fra", name: "Frankfurt", coordinates: ["50.1109", "8.6821"], status: "available", instances: ["free", "nano", "small"], datacenters: ["fra1"], scope: "metropolitan" },
      { id: "was", name: "Washington, D.C.", coordinates: ["38.9072", "-77.0369"], status: "available", instances: ["nano", "small"], datacenters: ["was1"], scope: "metropolitan" },
      { id: "sin", name: "Singapore", coordinates: ["1.3521", "103.8198"], status: "available", instances: ["nano"], datacenters: ["sin1"], scope: "metropolitan" },
    ], query),
  ),
];
