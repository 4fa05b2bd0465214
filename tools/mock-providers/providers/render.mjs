// Render: services of each kind (one suspended, one whose last deploy failed), deploys, env vars.
import { DAY, HOUR, MINUTE, empty, idFrom, iso, json, limitOf, route } from "../http.mjs";

const SERVICES = [
  { slug: "storefront", type: "web_service", suspended: false, plan: "starter", deploys: ["live", "deactivated", "deactivated"] },
  { slug: "checkout-api", type: "web_service", suspended: false, plan: "standard", deploys: ["build_failed", "live", "deactivated"] },
  { slug: "marketing-site", type: "static_site", suspended: false, plan: undefined, deploys: ["live", "deactivated"] },
  { slug: "mailer-worker", type: "background_worker", suspended: true, plan: "starter", deploys: ["deactivated", "deactivated"] },
  { slug: "nightly-report", type: "cron_job", suspended: false, plan: "starter", deploys: ["build_in_progress", "live"] },
];

const COMMITS = ["Fix checkout rounding", "Add order export", "Upgrade Node to 22", "Retry webhook deliveries", "Tidy logging"];

function service(now, spec, i, healthUrl) {
  const id = idFrom("srv-", i + 1, 20);
  const details = {
    env: "node",
    numInstances: spec.type === "static_site" ? undefined : 1 + (i % 2),
    healthCheckPath: spec.type === "web_service" ? "/healthz" : "",
    plan: spec.plan,
    region: spec.type === "static_site" ? undefined : "frankfurt",
    url: spec.type === "background_worker" || spec.type === "cron_job" ? undefined : healthUrl(spec.slug),
  };
  return {
    id,
    name: spec.slug,
    type: spec.type,
    slug: spec.slug,
    repo: `https://github.com/acme/${spec.slug}`,
    branch: "main",
    autoDeploy: i % 2 === 0 ? "yes" : "no",
    suspended: spec.suspended ? "suspended" : "not_suspended",
    suspenders: spec.suspended ? ["user"] : [],
    createdAt: iso(now - (60 + i) * DAY),
    updatedAt: iso(now - (i + 1) * 3 * HOUR),
    ownerId: "tea-acme000000000000",
    dashboardUrl: `https://dashboard.render.com/web/${id}`,
    serviceDetails: Object.fromEntries(Object.entries(details).filter(([, v]) => v !== undefined)),
  };
}

function deploy(now, serviceIndex, n, status) {
  const createdAt = now - serviceIndex * 2 * HOUR - n * 26 * HOUR - 5 * MINUTE;
  const running = status === "build_in_progress" || status === "created";
  return {
    id: idFrom("dep-", serviceIndex * 100 + n, 20),
    commit: { id: idFrom("", serviceIndex * 1000 + n, 40).replace(/[g-z]/g, "a"), message: COMMITS[(serviceIndex + n) % COMMITS.length], createdAt: iso(createdAt - 4 * MINUTE) },
    status,
    trigger: n === 0 ? "new_commit" : "api",
    createdAt: iso(createdAt),
    updatedAt: iso(createdAt + 2 * MINUTE),
    ...(running ? {} : { finishedAt: iso(createdAt + 3 * MINUTE + serviceIndex * 20_000) }),
  };
}

export function createRender({ now, healthUrl }) {
  const services = SERVICES.map((spec, i) => service(now, spec, i, healthUrl));
  const deploys = Object.fromEntries(services.map((s, i) => [s.id, SERVICES[i].deploys.map((status, n) => deploy(now, i, n, status))]));
  const envVars = Object.fromEntries(services.map((s) => [s.id, [
    { key: "NODE_ENV", value: "production" },
    { key: "DATABASE_URL", value: `postgres://render:demo@db.internal/${s.slug}` },
  ]]));
  return {
    state: { services, deploys, envVars, nextId: 500 },
    routes,
    emptied: (state) => ({ ...state, services: [], deploys: {}, envVars: {} }),
    errorBody: (status) => ({ id: status === 401 ? "unauthorized" : "error", message: status === 401 ? "unauthorized" : "something went wrong" }),
  };
}

const cursor = (id) => Buffer.from(id).toString("base64url");
const notFound = () => json({ id: "not_found", message: "not found" }, 404);

function updateService(state, id, change) {
  const s = state.services.find((x) => x.id === id);
  if (!s) return null;
  const updated = { ...s, ...change, updatedAt: new Date().toISOString() };
  state.services = state.services.map((x) => (x === s ? updated : x));
  return updated;
}

const routes = [
  route("GET", "/v1/services", ({ state, query }) => json(state.services.slice(0, limitOf(query, 20)).map((s) => ({ cursor: cursor(s.id), service: s })))),
  route("POST", "/v1/services", ({ state, body, now }) => {
    if (!body?.name || !body?.type) return json({ id: "invalid", message: "name and type are required" }, 400);
    const id = idFrom("srv-", state.nextId++, 20);
    const created = { id, name: body.name, type: body.type, slug: body.name, repo: body.repo, branch: body.branch, autoDeploy: "yes", suspended: "not_suspended", suspenders: [], createdAt: iso(now), updatedAt: iso(now), serviceDetails: { plan: body.plan, region: body.region, numInstances: 1, healthCheckPath: "" } };
    const first = { id: idFrom("dep-", state.nextId++, 20), status: "created", trigger: "api", createdAt: iso(now), updatedAt: iso(now) };
    state.services = [created, ...state.services];
    state.deploys = { ...state.deploys, [id]: [first] };
    return json({ deployId: first.id, service: created }, 201);
  }),
  route("GET", "/v1/services/:id", ({ state, params }) => {
    const s = state.services.find((x) => x.id === params.id);
    return s ? json(s) : notFound();
  }),
  route("GET", "/v1/services/:id/deploys", ({ state, params, query }) =>
    json((state.deploys[params.id] ?? []).slice(0, limitOf(query, 20)).map((d) => ({ cursor: cursor(d.id), deploy: d }))),
  ),
  route("POST", "/v1/services/:id/deploys", ({ state, params, now }) => {
    if (!state.services.some((s) => s.id === params.id)) return notFound();
    const created = { id: idFrom("dep-", state.nextId++, 20), commit: { id: "0".repeat(40), message: "Manual deploy" }, status: "build_in_progress", trigger: "api", createdAt: iso(now), updatedAt: iso(now) };
    state.deploys = { ...state.deploys, [params.id]: [created, ...(state.deploys[params.id] ?? [])] };
    return json(created, 201);
  }),
  route("POST", "/v1/services/:id/deploys/:deployId/cancel", ({ state, params }) => {
    const list = state.deploys[params.id] ?? [];
    const d = list.find((x) => x.id === params.deployId);
    if (!d) return notFound();
    if (!["build_in_progress", "created", "update_in_progress"].includes(d.status)) return json({ id: "conflict", message: "deploy is not running" }, 409);
    state.deploys = { ...state.deploys, [params.id]: list.map((x) => (x === d ? { ...x, status: "canceled", finishedAt: new Date().toISOString() } : x)) };
    return json({ ...d, status: "canceled" });
  }),
  route("POST", "/v1/services/:id/suspend", ({ state, params }) => (updateService(state, params.id, { suspended: "suspended", suspenders: ["user"] }) ? empty(202) : notFound())),
  route("POST", "/v1/services/:id/resume", ({ state, params }) => (updateService(state, params.id, { suspended: "not_suspended", suspenders: [] }) ? empty(202) : notFound())),
  route("GET", "/v1/owners", () =>
    json([
      { owner: { id: "tea-acme000000000000", name: "Acme", email: "ops@acme.dev", type: "team" }, cursor: "dGVh" },
      { owner: { id: "usr-jdoe000000000000", name: "Jane Doe", email: "jane@acme.dev", type: "user", twoFactorAuthEnabled: true }, cursor: "dXNy" },
    ]),
  ),
  route("GET", "/v1/services/:id/env-vars", ({ state, params }) => json((state.envVars[params.id] ?? []).map((envVar) => ({ envVar, cursor: cursor(envVar.key) })))),
  route("GET", "/v1/services/:id/custom-domains", ({ state, params, now }) => {
    const s = state.services.find((x) => x.id === params.id);
    if (!s || s.type !== "web_service") return json([]);
    return json([
      { customDomain: { id: idFrom("cdm-", s.name.length, 20), name: `${s.name}.acme.dev`, domainType: "subdomain", publicSuffix: "dev", redirectForName: "", verificationStatus: "verified", createdAt: iso(now - 30 * DAY), server: { id: s.id, name: s.name } }, cursor: "YQ" },
      { customDomain: { id: idFrom("cdm-", s.name.length + 1, 20), name: `www.${s.name}.acme.dev`, domainType: "subdomain", publicSuffix: "dev", redirectForName: `${s.name}.acme.dev`, verificationStatus: "unverified", createdAt: iso(now - 2 * DAY), server: { id: s.id, name: s.name } }, cursor: "Yg" },
    ]);
  }),
];
