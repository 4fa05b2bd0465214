// Render: services of each kind (one suspended, one whose last deploy failed), deploys, env vars
// (more than one page of them on the storefront), in pages of `{cursor, item}` pairs.
import { DAY, HOUR, MINUTE, cursorPage, emptyChunked, emptySized, idFrom, iso, json, limitOf, route } from "../http.mjs";

const SERVICES = [
  { slug: "storefront", type: "web_service", suspended: false, plan: "starter", deploys: ["live", "deactivated", "deactivated"] },
  { slug: "checkout-api", type: "web_service", suspended: false, plan: "standard", deploys: ["build_failed", "live", "deactivated"] },
  { slug: "marketing-site", type: "static_site", suspended: false, deploys: ["update_in_progress", "live", "deactivated"] },
  { slug: "mailer-worker", type: "background_worker", suspended: true, plan: "starter", deploys: ["deactivated", "deactivated"] },
  { slug: "nightly-report", type: "cron_job", suspended: false, plan: "starter", schedule: "0 3 * * *", deploys: ["build_in_progress", "live"] },
];

/** A second workspace, read with its own API key (see server.mjs): another owner, other services. */
const SECOND_SERVICES = [
  { slug: "billing-api", type: "web_service", suspended: false, plan: "standard", deploys: ["live", "deactivated"] },
  { slug: "search-indexer", type: "background_worker", suspended: false, plan: "starter", deploys: ["live"] },
];

const ACME = { id: "tea-acme000000000000", name: "Acme", email: "ops@acme.dev", type: "team" };
const INITECH = { id: "tea-initech0000000000", name: "Initech", email: "ops@initech.dev", type: "team" };

/**
 * Each workspace's services and the owners its key sees; the second's indexes start apart so no
 * service or deploy id is shared.
 */
const ACCOUNTS = {
  default: { specs: SERVICES, owners: [ACME, { id: "usr-jdoe000000000000", name: "Jane Doe", email: "jane@acme.dev", type: "user", twoFactorAuthEnabled: true }], offset: 0 },
  second: { specs: SECOND_SERVICES, owners: [INITECH], offset: 50 },
};

/** Deploy statuses of deploys still on their way; only these can be cancelled. */
const IN_PROGRESS = ["created", "queued", "build_in_progress", "update_in_progress", "pre_deploy_in_progress"];

/** Native runtimes take build and start commands; the others build from an image or a Dockerfile. */
const RUNTIMES = ["docker", "elixir", "go", "node", "python", "ruby", "rust", "image"];
const NATIVE = ["elixir", "go", "node", "python", "ruby", "rust"];
const PLANS = ["free", "starter", "standard", "pro", "pro_plus", "pro_max", "pro_ultra"];
const REGIONS = ["frankfurt", "oregon", "ohio", "singapore", "virginia"];

/** Deploys that once went live: the only ones a service can be rolled back to. */
const WENT_LIVE = ["live", "deactivated"];
/** How far back a service of each plan keeps deploys it can be rolled back to. */
const ROLLBACK_WINDOW = { starter: 2 * DAY, standard: 14 * DAY };

/** What the services print: a few lines a minute over the last twelve hours, of every level. */
const LOG_LINES = [
  ["info", "GET /api/products 200 in 42ms"],
  ["info", "GET /healthz 200 in 2ms"],
  ["warning", "slow query: SELECT * FROM orders took 1250ms"],
  ["info", "POST /api/cart 201 in 88ms"],
  ["error", "Error: connect ECONNREFUSED 10.0.0.12:6379"],
  ["debug", "cache hit ratio 0.93"],
];
const LOG_SPAN = 12 * HOUR;
const LOG_STEP = 20_000;

const COMMITS = ["Fix checkout rounding", "Add order export", "Upgrade Node to 22", "Retry webhook deliveries", "Tidy logging"];

/**
 * The details of a service's type, as the description gives them: a static site has no runtime,
 * plan, region or instances; a worker and a cron job have no address; only web services have a
 * health check, and only cron jobs a schedule.
 */
function serviceDetails(type, d) {
  if (type === "static_site") return { buildCommand: d.buildCommand ?? "", publishPath: d.publishPath ?? "public", url: d.url };
  const runtime = d.runtime ?? "node";
  const running = { env: runtime, runtime, plan: d.plan ?? "starter", region: d.region ?? "oregon", envSpecificDetails: d.envSpecificDetails ?? {} };
  switch (type) {
    case "cron_job":
      return { ...running, schedule: d.schedule };
    case "web_service":
      return { ...running, numInstances: d.numInstances ?? 1, healthCheckPath: d.healthCheckPath ?? "", url: d.url, openPorts: [{ port: 10000, protocol: "TCP" }] };
    default:
      return { ...running, numInstances: d.numInstances ?? 1 };
  }
}

/** Where a web service or a static site is reached; the other types have no address. */
const hasAddress = (type) => type === "web_service" || type === "static_site";

function service(now, spec, i, healthUrl, ownerId) {
  const id = idFrom("srv-", i + 1, 20);
  const details = serviceDetails(spec.type, {
    plan: spec.plan,
    region: "frankfurt",
    numInstances: 1 + (i % 2),
    healthCheckPath: "/healthz",
    schedule: spec.schedule,
    buildCommand: "npm run build",
    publishPath: "dist",
    envSpecificDetails: { buildCommand: "npm ci", startCommand: spec.type === "cron_job" ? "node report.js" : "npm start" },
    url: hasAddress(spec.type) ? healthUrl(spec.slug) : undefined,
  });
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
    ownerId,
    dashboardUrl: `https://dashboard.render.com/web/${id}`,
    serviceDetails: details,
  };
}

function deploy(now, serviceIndex, n, status, idIndex = serviceIndex) {
  const createdAt = now - serviceIndex * 2 * HOUR - n * 26 * HOUR - 5 * MINUTE;
  const running = IN_PROGRESS.includes(status);
  return {
    id: idFrom("dep-", idIndex * 100 + n, 20),
    commit: { id: idFrom("", idIndex * 1000 + n, 40).replace(/[g-z]/g, "a"), message: COMMITS[(serviceIndex + n) % COMMITS.length], createdAt: iso(createdAt - 4 * MINUTE) },
    status,
    trigger: n === 0 ? "new_commit" : "api",
    createdAt: iso(createdAt),
    updatedAt: iso(createdAt + 2 * MINUTE),
    ...(running ? {} : { finishedAt: iso(createdAt + 3 * MINUTE + serviceIndex * 20_000) }),
  };
}

/** `account`: "second" for the other workspace's key; any other key reads the default workspace. */
export function createRender({ now, healthUrl, account = "default" }) {
  const { specs, owners, offset } = ACCOUNTS[account];
  const services = specs.map((spec, i) => service(now, spec, i + offset, healthUrl, owners[0].id));
  const deploys = Object.fromEntries(services.map((s, i) => [s.id, specs[i].deploys.map((status, n) => deploy(now, i, n, status, i + offset))]));
  const flags = (s) => (s.slug === "storefront" ? Array.from({ length: 120 }, (_, n) => ({ key: `FEATURE_${String(n + 1).padStart(3, "0")}`, value: n % 3 === 0 ? "on" : "off" })) : []);
  const envVars = Object.fromEntries(services.map((s) => [s.id, [
    { key: "NODE_ENV", value: "production" },
    { key: "DATABASE_URL", value: `postgres://render:demo@db.internal/${s.slug}` },
    ...flags(s),
  ]]));
  const logs = Object.fromEntries(services.map((s, i) => [s.id, serviceLogs(now, s, i)]));
  return {
    state: { services, deploys, envVars, logs, owners, nextId: 500 },
    routes,
    emptied: (state) => ({ ...state, services: [], deploys: {}, envVars: {}, logs: {} }),
    errorBody: (status) => ({ id: status === 401 ? "unauthorized" : "error", message: status === 401 ? "unauthorized" : "something went wrong" }),
    limitAnswer,
    // Sized while the body fits the first 2 KiB the server buffers, then chunked as it flushes.
    framing: { sizedUpTo: 2048, pieceBytes: 2048 },
  };
}

/** A service's log lines, oldest first, in the documented `{id, labels, message, timestamp}` form. */
function serviceLogs(now, s, i) {
  const count = LOG_SPAN / LOG_STEP;
  return Array.from({ length: count }, (_, n) => {
    const [level, message] = LOG_LINES[(n + i) % LOG_LINES.length];
    const at = now - (count - n) * LOG_STEP;
    return {
      id: idFrom("log-", i * 100_000 + n, 16),
      labels: [{ name: "resource", value: s.id }, { name: "instance", value: `${s.id}-abcde` }, { name: "level", value: level }, { name: "type", value: "app" }],
      message: `${message} [${s.slug}]`,
      timestamp: iso(at),
    };
  });
}

/** The window's reset in seconds from now, as the API description and the docs' example give it; Retry-After only when asked. */
function limitAnswer({ resetIn, retryAfter }) {
  const headers = { "Ratelimit-Limit": "400", "Ratelimit-Remaining": "0", "Ratelimit-Reset": String(resetIn) };
  return json({ message: "rate limit exceeded" }, 429, retryAfter === undefined ? headers : { ...headers, "Retry-After": String(retryAfter) });
}

const cursor = (id) => Buffer.from(id).toString("base64url");
const notFound = () => json({ id: "not_found", message: "not found" }, 404);
const invalid = (message) => json({ id: "invalid_request", message }, 400);

/** Why the documented create body would be refused, or null when it would be taken. */
function createRefusal(body) {
  if (!body?.name || !body?.type || !body?.ownerId) return "name, type and ownerId are required";
  const details = body.serviceDetails ?? {};
  if (body.type === "static_site") return null;
  if (!RUNTIMES.includes(details.runtime)) return `serviceDetails.runtime must be one of ${RUNTIMES.join(", ")}`;
  if (details.plan !== undefined && !PLANS.includes(details.plan)) return `unknown plan ${details.plan}`;
  if (["background_worker", "private_service", "cron_job"].includes(body.type) && details.plan === "free") return "free plan is only available for web services";
  if (details.region !== undefined && !REGIONS.includes(details.region)) return `unknown region ${details.region}`;
  if (body.type === "cron_job" && !details.schedule) return "serviceDetails.schedule is required for cron jobs";
  if (body.type === "cron_job" && String(details.schedule).trim().split(/\s+/).length !== 5) return "serviceDetails.schedule must be a cron expression of five fields";
  const commands = details.envSpecificDetails ?? {};
  if (NATIVE.includes(details.runtime) && (!commands.buildCommand || !commands.startCommand)) return "envSpecificDetails.buildCommand and startCommand are required";
  return null;
}

/** A page of `{cursor, [name]: item}` pairs. */
const pairs = (name, list, query, idOf) => json(cursorPage(list, query, (item) => cursor(idOf(item))).map((item) => ({ cursor: cursor(idOf(item)), [name]: item })));

function updateService(state, id, change) {
  const s = state.services.find((x) => x.id === id);
  if (!s) return null;
  const updated = { ...s, ...change, updatedAt: new Date().toISOString() };
  state.services = state.services.map((x) => (x === s ? updated : x));
  return updated;
}

/** Both ends of the window, as RFC 3339 times; an end before the start or a time no date reads is refused. */
function logWindow(query, now) {
  const end = query.get("endTime") === null ? now : Date.parse(query.get("endTime"));
  const start = query.get("startTime") === null ? end - HOUR * 12 : Date.parse(query.get("startTime"));
  return Number.isNaN(start) || Number.isNaN(end) || start > end ? null : { start, end };
}

/**
 * GET /v1/logs: one owner's resources, filtered by level and text, newest first going backward;
 * `hasMore` with the window that holds the lines before the last one given.
 */
function listLogs({ state, query, now }) {
  const ownerId = query.get("ownerId");
  const resources = query.getAll("resource");
  if (!ownerId || resources.length === 0) return invalid("ownerId and resource are required");
  if (resources.some((id) => state.services.find((s) => s.id === id)?.ownerId !== ownerId)) return invalid("every resource must belong to the owner");
  const window = logWindow(query, now);
  if (!window) return invalid("startTime and endTime must be RFC 3339 times, the start before the end");
  const levels = query.getAll("level");
  const texts = query.getAll("text").map((t) => t.toLowerCase());
  const backward = (query.get("direction") ?? "backward") === "backward";
  const limit = limitOf(query, 20, 100);
  const lines = resources
    .flatMap((id) => state.logs[id] ?? [])
    .filter((l) => { const at = Date.parse(l.timestamp); return at >= window.start && at <= window.end; })
    .filter((l) => levels.length === 0 || levels.includes(l.labels.find((x) => x.name === "level")?.value))
    .filter((l) => texts.every((t) => l.message.toLowerCase().includes(t)))
    .sort((a, b) => (backward ? b.timestamp.localeCompare(a.timestamp) : a.timestamp.localeCompare(b.timestamp)));
  const page = lines.slice(0, limit);
  const more = lines.length > limit;
  const last = page[page.length - 1];
  const edge = last ? Date.parse(last.timestamp) : window.end;
  const next = backward ? { nextStartTime: iso(window.start), nextEndTime: iso(edge - 1) } : { nextStartTime: iso(edge + 1), nextEndTime: iso(window.end) };
  return json({ hasMore: more, ...(more ? next : {}), logs: page });
}

/**
 * POST /v1/services/{id}/rollback `{deployId}`: a new deploy of an earlier one that went live,
 * within the plan's rollback window; 201 with the new deploy.
 */
function rollback({ state, params, body, now }) {
  const s = state.services.find((x) => x.id === params.id);
  if (!s) return notFound();
  if (typeof body?.deployId !== "string") return invalid("deployId is required");
  const target = (state.deploys[s.id] ?? []).find((d) => d.id === body.deployId);
  if (!target) return notFound();
  if (!WENT_LIVE.includes(target.status)) return invalid(`deploy ${target.id} never went live and cannot be rolled back to`);
  const plan = s.serviceDetails.plan ?? "starter";
  if (now - Date.parse(target.createdAt) > (ROLLBACK_WINDOW[plan] ?? ROLLBACK_WINDOW.starter)) return invalid(`deploy ${target.id} is older than the rollback window of the ${plan} plan`);
  const created = { id: idFrom("dep-", state.nextId++, 20), commit: target.commit, status: "update_in_progress", trigger: "rollback", createdAt: iso(now), updatedAt: iso(now) };
  state.deploys = { ...state.deploys, [s.id]: [created, ...state.deploys[s.id]] };
  return json(created, 201);
}

const routes = [
  route("GET", "/v1/logs", listLogs),
  route("POST", "/v1/services/:id/rollback", rollback),
  route("GET", "/v1/services", ({ state, query }) => pairs("service", state.services, query, (s) => s.id)),
  route("POST", "/v1/services", ({ state, body, now }) => {
    const refusal = createRefusal(body);
    if (refusal) return invalid(refusal);
    const id = idFrom("srv-", state.nextId++, 20);
    const details = body.serviceDetails ?? {};
    const created = { id, name: body.name, type: body.type, slug: body.name, repo: body.repo, branch: body.branch, ownerId: body.ownerId, autoDeploy: "yes", suspended: "not_suspended", suspenders: [], createdAt: iso(now), updatedAt: iso(now), serviceDetails: serviceDetails(body.type, details) };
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
    pairs("deploy", state.deploys[params.id] ?? [], query, (d) => d.id),
  ),
  route("POST", "/v1/services/:id/deploys", ({ state, params, body, now }) => {
    if (!state.services.some((s) => s.id === params.id)) return notFound();
    if (body?.clearCache !== undefined && !["clear", "do_not_clear"].includes(body.clearCache)) return invalid("clearCache must be clear or do_not_clear");
    const created = { id: idFrom("dep-", state.nextId++, 20), commit: { id: "0".repeat(40), message: "Manual deploy" }, status: "queued", trigger: "api", createdAt: iso(now), updatedAt: iso(now) };
    state.deploys = { ...state.deploys, [params.id]: [created, ...(state.deploys[params.id] ?? [])] };
    // A deploy queued behind another answers 202 without a body.
    return emptyChunked(202);
  }),
  route("POST", "/v1/services/:id/deploys/:deployId/cancel", ({ state, params }) => {
    const list = state.deploys[params.id] ?? [];
    const d = list.find((x) => x.id === params.deployId);
    if (!d) return notFound();
    if (!IN_PROGRESS.includes(d.status)) return json({ id: "conflict", message: "deploy is not in progress" }, 409);
    state.deploys = { ...state.deploys, [params.id]: list.map((x) => (x === d ? { ...x, status: "canceled", finishedAt: new Date().toISOString() } : x)) };
    return json({ ...d, status: "canceled" });
  }),
  route("POST", "/v1/services/:id/suspend", ({ state, params }) => (updateService(state, params.id, { suspended: "suspended", suspenders: ["user"] }) ? emptyChunked(202) : notFound())),
  // Both framings of an empty 202: the suspend above ends a chunked body at once, the resume says its length is 0.
  route("POST", "/v1/services/:id/resume", ({ state, params }) => (updateService(state, params.id, { suspended: "not_suspended", suspenders: [] }) ? emptySized(202) : notFound())),
  route("GET", "/v1/owners", ({ state }) => json(state.owners.map((owner) => ({ owner, cursor: Buffer.from(owner.id.slice(0, 3)).toString("base64") })))),
  route("GET", "/v1/services/:id/env-vars", ({ state, params, query }) => pairs("envVar", state.envVars[params.id] ?? [], query, (e) => e.key)),
  route("GET", "/v1/services/:id/custom-domains", ({ state, params, query, now }) => {
    const s = state.services.find((x) => x.id === params.id);
    if (!s || s.type !== "web_service") return json([]);
    return pairs("customDomain", [
      { id: idFrom("cdm-", s.name.length, 20), name: `${s.name}.acme.dev`, domainType: "subdomain", publicSuffix: "dev", redirectForName: "", verificationStatus: "verified", createdAt: iso(now - 30 * DAY), server: { id: s.id, name: s.name } },
      { id: idFrom("cdm-", s.name.length + 1, 20), name: `www.${s.name}.acme.dev`, domainType: "subdomain", publicSuffix: "dev", redirectForName: `${s.name}.acme.dev`, verificationStatus: "unverified", createdAt: iso(now - 2 * DAY), server: { id: s.id, name: s.name } },
    ], query, (d) => d.id);
  }),
];
