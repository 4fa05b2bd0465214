// Vercel: projects with their deployments across a week, env vars, domains, webhooks, teams.
// Paths, bodies and errors follow the provider's documented API; the older paths a client may
// fall back to are answered where the client keeps that fallback.
import { DAY, HOUR, MINUTE, emptySized, idFrom, json, limitOf, ndjson, route } from "../http.mjs";

const PROJECTS = [
  { id: "prj_acmeweb01", name: "acme-web", framework: "nextjs", repo: "acme-web" },
  { id: "prj_docs00002", name: "docs", framework: "astro", repo: "docs" },
  { id: "prj_edgeapi03", name: "edge-api", framework: null, repo: "edge-api" },
  { id: "prj_dashbrd04", name: "dashboard", framework: "vite", repo: "dashboard" },
];

const TEAMS = [
  { id: "team_acme00000000000001", slug: "acme", name: "Acme", avatar: null, membership: { role: "OWNER" } },
  // A team may have no name; the app shows its slug.
  { id: "team_side00000000000002", slug: "side-project", name: null, avatar: null, membership: { role: "MEMBER" } },
];

/** A second account: a token acting for its own team, with projects and deployments of its own. */
const TEAM_PROJECTS = [
  { id: "prj_globexst01", name: "globex-store", framework: "remix", repo: "globex-store" },
  { id: "prj_globexap02", name: "globex-api", framework: null, repo: "globex-api" },
];
const TEAM_TEAMS = [{ id: "team_globex000000000003", slug: "globex", name: "Globex", avatar: null, membership: { role: "OWNER" } }];

/**
 * Each account's own data: the default one (any token) and the team token's (see server.mjs).
 * Ids start apart so the two accounts' deployments never share one.
 */
const ACCOUNTS = {
  default: { projects: PROJECTS, teams: TEAMS, user: { id: "usr_jdoe0000000001", email: "jane@acme.dev", username: "jdoe" }, firstId: 1 },
  second: { projects: TEAM_PROJECTS, teams: TEAM_TEAMS, user: { id: "usr_mlee0000000004", email: "mei@globex.dev", username: "mlee" }, firstId: 501 },
};

const MESSAGES = [
  "Fix header layout on mobile",
  "Add pricing page",
  "Bump dependencies",
  "Cache product list at the edge",
  "Refactor auth middleware",
  "Tune image sizes",
  "Handle empty search results",
];

// Frameworks the create-project body accepts (a part of the documented list: it has no "other").
const FRAMEWORKS = new Set(["nextjs", "nuxtjs", "remix", "sveltekit", "astro", "hugo", "jekyll", "vuepress", "blitzjs", "hexo", "eleventy", "docusaurus", "sanity", "vite", "gatsby", "create-react-app", "vue", "svelte", "solidstart"]);
const ENV_TYPES = new Set(["system", "encrypted", "plain", "sensitive"]);
const ENV_TARGETS = new Set(["production", "preview", "development"]);
const REPO_TYPES = new Set(["github", "github-limited", "gitlab", "bitbucket"]);

// Every state of the v7 list: one build still initializing, one blocked awaiting authorization,
// one deleted, on the first page or the next.
const STATE_OF = { 0: "BUILDING", 2: "QUEUED", 3: "ERROR", 7: "INITIALIZING", 9: "ERROR", 12: "CANCELED", 16: "ERROR", 22: "BLOCKED", 25: "DELETED" };
/** States in which no build has started yet. */
const NOT_STARTED = ["QUEUED", "INITIALIZING", "BLOCKED"];
/** Deployed from the command line: no commit meta at all. */
const CLI_DEPLOYMENT = 5;

const error = (status, code, message, extra = {}) => json({ error: { code, message, ...extra } }, status);
const badRequest = (message) => error(400, "bad_request", message);
const notFound = (message) => error(404, "not_found", message);

function commitMeta(i, project) {
  if (i === CLI_DEPLOYMENT) return {};
  return {
    githubCommitRef: i % 3 === 0 ? "main" : `feature/${MESSAGES[i % MESSAGES.length].split(" ")[0].toLowerCase()}`,
    githubCommitMessage: MESSAGES[i % MESSAGES.length],
    githubCommitOrg: "acme",
    githubCommitRepo: project.repo,
  };
}

function deployment(now, i, project, readyState, firstId = 1) {
  const createdAt = now - i * 5.5 * HOUR - (i % 3) * 7 * MINUTE - 2 * MINUTE;
  const uid = idFrom("dpl_", i + firstId, 24);
  const finished = readyState === "READY" || readyState === "ERROR";
  const buildingAt = NOT_STARTED.includes(readyState) ? undefined : createdAt + 2_000;
  const ready = finished ? buildingAt + 40_000 + (i % 5) * 31_000 : undefined;
  return {
    uid,
    name: project.name,
    projectId: project.id,
    // A queued deployment is still uploading: it has no address yet.
    url: readyState === "QUEUED" ? null : `${project.name}-${uid.slice(4, 13).toLowerCase()}.vercel.app`,
    created: createdAt,
    createdAt,
    buildingAt,
    ready,
    source: i === CLI_DEPLOYMENT ? "cli" : "git",
    state: readyState,
    readyState,
    type: "LAMBDAS",
    target: i % 3 === 0 ? "production" : null,
    creator: { uid: "usr_jdoe0000000001", username: "jdoe" },
    meta: commitMeta(i, project),
    // Required but nullable; one failed deployment has none.
    inspectorUrl: i === 16 ? null : `https://vercel.com/acme/${project.name}/${uid.slice(4)}`,
    // A number, a boolean or null in the list.
    aliasAssigned: readyState !== "READY" ? null : i % 2 === 0 ? ready : true,
    aliasError: null,
  };
}

function projectRecord(now, project, deployments, env, accountId) {
  const latest = deployments.filter((d) => d.projectId === project.id).slice(0, 3);
  return {
    accountId,
    id: project.id,
    name: project.name,
    framework: project.framework,
    nodeVersion: "22.x",
    createdAt: now - 90 * DAY,
    updatedAt: latest[0]?.createdAt ?? now - 10 * DAY,
    directoryListing: false,
    link: { type: "github", org: "acme", repo: project.repo, productionBranch: "main" },
    targets: { production: { alias: [`${project.name}.acme.dev`, `${project.name}-acme.vercel.app`] } },
    latestDeployments: latest.map(({ uid, name, readyState, createdAt, meta, url }) => ({ id: uid, name, readyState, createdAt, meta, url })),
    // Project objects carry their variables, values included, as the real ones do.
    env,
  };
}

function demoEnv(now) {
  const at = now - 20 * DAY;
  const variable = (id, key, value, type, target, extra = {}) => ({ ...(id ? { id } : {}), key, value, type, target, createdAt: at, updatedAt: at, ...extra });
  return [
    variable("env_db00000001", "DATABASE_URL", "postgres://app:demo@db.acme.dev/app", "encrypted", ["production", "preview"]),
    variable("env_api0000002", "NEXT_PUBLIC_API_URL", "https://api.acme.dev", "plain", "development", { gitBranch: "develop" }),
    variable("env_flag000003", "FEATURE_CHECKOUT", "on", "plain", ["production"]),
    // Sensitive values are never sent back.
    variable("env_stripe0004", "STRIPE_SECRET_KEY", "", "sensitive", ["production"]),
    // System variables have no id of their own: they cannot be deleted.
    variable(undefined, "VERCEL_URL", "", "system", ["production", "preview", "development"]),
  ];
}

/** What production serves in each project: the newest ready production deployment at first. */
const isProductionReady = (d) => d.target === "production" && d.readyState === "READY";

/**
 * Marks `isRollbackCandidate` as the list documents it: the ready production deployments that
 * production does not serve now. `serving` names the one it serves in each project.
 */
function withCandidates(deployments, serving) {
  return deployments.map((d) => ({ ...d, isRollbackCandidate: isProductionReady(d) && serving[d.projectId] !== d.uid }));
}

const newestServing = (deployments, projects) =>
  Object.fromEntries(projects.map((p) => [p.id, deployments.find((d) => d.projectId === p.id && isProductionReady(d))?.uid]));

/** `count` deployments of the account, newest first, the newest a few minutes before `now`. */
function deploymentsUntil(now, count, { projects, firstId } = ACCOUNTS.default) {
  const made = Array.from({ length: count }, (_, i) => deployment(now, i, projects[i % projects.length], STATE_OF[i] ?? "READY", firstId));
  return withCandidates(made, newestServing(made, projects));
}

/** `account`: "second" for the team token's data; any other token reads the default account's. */
export function createVercel({ now, account = "default" }) {
  const owner = ACCOUNTS[account];
  // The team account deploys less: a few days of its two projects.
  const deployments = deploymentsUntil(now, account === "default" ? 28 : 6, owner);
  const envs = account === "default" ? { [PROJECTS[0].id]: demoEnv(now) } : {};
  const projects = owner.projects.map((p) => projectRecord(now, p, deployments, envs[p.id] ?? [], owner.teams[0].id));
  return {
    state: { deployments, projects, envs, nextId: 100, teams: owner.teams, user: owner.user },
    routes,
    emptied: (state) => ({ ...state, deployments: [], projects: [], envs: {} }),
    filled: (state, count, at) => ({ ...state, deployments: deploymentsUntil(at, count, owner) }),
    // A missing or bad token is refused with 403 "forbidden", not 401.
    authStatus: 403,
    errorBody,
    limitAnswer,
    // Small answers sized; lists and logs streamed in 1 KiB writes.
    framing: { sizedUpTo: 1024, pieceBytes: 1024 },
  };
}

/** A limit names its reset in the body (epoch seconds and ms) and in `X-RateLimit-Reset` (epoch seconds). */
function limitAnswer({ now, resetIn, retryAfter }) {
  const resetMs = now + resetIn * 1000;
  const reset = Math.ceil(resetMs / 1000);
  const headers = { "X-RateLimit-Limit": "100", "X-RateLimit-Remaining": "0", "X-RateLimit-Reset": String(reset), ...(retryAfter === undefined ? {} : { "Retry-After": String(retryAfter) }) };
  return json({ error: { code: "rate_limited", message: "Rate limit exceeded", limit: { remaining: 0, reset, resetMs, total: 100 } } }, 429, headers);
}

function errorBody(status) {
  switch (status) {
    case 400:
      return { error: { code: "bad_request", message: "Invalid request" } };
    case 401:
    case 403:
      return { error: { code: "forbidden", message: "Not authorized" } };
    case 404:
      return { error: { code: "not_found", message: "The requested resource was not found" } };
    default:
      return { error: { code: "internal_server_error", message: "An unexpected internal error occurred" } };
  }
}

const byId = (list, id) => list.find((x) => x.id === id || x.name === id);
const deploymentOf = (state, id) => state.deployments.find((x) => x.uid === id || x.url === id);

/** One handler answering the documented path and the older ones a client falls back to. */
const routesFor = (method, paths, handler) => paths.map((path) => route(method, path, handler));

/** Requests name their team with `teamId`; a team the token does not belong to is refused. */
function outOfScope(state, query) {
  const teamId = query.get("teamId");
  return teamId !== null && !state.teams.some((t) => t.id === teamId || t.slug === teamId)
    ? error(403, "forbidden", "You don't have permission to access this team")
    : null;
}

const scoped = (handler) => (request) => outOfScope(request.state, request.query) ?? handler(request);

function listDeployments({ state, query }) {
  const limit = limitOf(query, 20);
  const until = Number(query.get("until") ?? Infinity);
  const since = Number(query.get("since") ?? -Infinity);
  const older = state.deployments.filter((d) => d.createdAt < until && d.createdAt > since);
  const page = older.slice(0, limit);
  const next = older.length > limit ? page[page.length - 1].createdAt : null;
  return json({ deployments: page, pagination: { count: page.length, next, prev: page[0]?.createdAt ?? null } });
}

function getDeployment({ state, params }) {
  const d = deploymentOf(state, params.id);
  if (!d) return notFound(`Could not find the deployment: ${params.id}`);
  const { uid, ready, ...rest } = d;
  const { env: _env, ...project } = byId(state.projects, d.projectId) ?? {};
  return json({ id: uid, ...rest, ready, version: 2, plan: "pro", status: d.readyState, alias: [`${d.name}.acme.dev`], team: state.teams[0], projectSettings: { framework: project.framework ?? null } });
}

function buildEvents({ state, params }) {
  const d = deploymentOf(state, params.id);
  if (!d) return notFound(`Could not find the deployment: ${params.id}`);
  const at = d.buildingAt ?? d.createdAt;
  const line = (n, text, type = "stdout", level) => ({ created: at + n * 900, date: at + n * 900, deploymentId: d.uid, id: `${at + n}${n}`, serial: `${at + n}${n}`, info: { type: "build", name: "bld_demo", entrypoint: "." }, text, type, ...(level ? { level } : {}) });
  const source = d.meta.githubCommitRepo ? `Cloning github.com/acme/${d.meta.githubCommitRepo} (Branch: ${d.meta.githubCommitRef})` : "Uploading files from the command line";
  const lines = [line(0, source), line(1, "npm install", "command"), line(2, "npm warn deprecated inflight@1.0.6", "stderr", "warning"), line(3, 'Running "npm run build"')];
  if (d.readyState === "ERROR") lines.push(line(4, 'Error: Command "npm run build" exited with 1', "stderr", "error"));
  if (d.readyState === "READY") lines.push(line(4, "Build completed. Deploying outputs…"), line(5, `Deployed to ${d.url}`));
  // Alias events and empty items share the stream with the log lines.
  lines.push({ type: "deployment-state", created: at + 9_000, payload: { deploymentId: d.uid, info: { readyState: d.readyState } } }, null);
  return json(lines);
}

function aliases({ state, params }) {
  const d = deploymentOf(state, params.id);
  if (!d) return notFound(`Could not find the deployment: ${params.id}`);
  return json({ aliases: d.readyState === "READY" ? [{ uid: `al_${d.uid.slice(4, 12)}`, alias: `${d.name}.acme.dev`, created: new Date(d.ready).toISOString(), redirect: null }] : [] });
}

/** One object per line; the CLI deployment has logged a single line. */
function runtimeLogs({ state, params }) {
  const d = deploymentOf(state, params.deploymentId);
  if (!d || d.projectId !== params.projectId) return notFound("Deployment not found in this project");
  if (d.readyState !== "READY") return ndjson([]);
  const statuses = d.source === "cli" ? [200] : [200, 200, 304, 500, 200];
  return ndjson(
    statuses.map((status, n) => ({
      rowId: `${d.uid}-${n}`,
      timestampInMs: d.ready + (n + 1) * 60_000,
      level: status >= 500 ? "error" : "info",
      source: n === 2 ? "edge-middleware" : "serverless",
      message: status >= 500 ? "Error: upstream timed out" : `GET /api/items ${status}`,
      domain: d.url,
      messageTruncated: false,
      requestMethod: "GET",
      requestPath: "/api/items",
      responseStatusCode: status,
    })),
  );
}

/** Documented: `name` and the deployment to repeat; `target` only production, staging or absent (preview). */
function redeploy({ state, body, now }) {
  if (typeof body?.name !== "string" || body.name === "") return badRequest("Invalid request: missing required property `name`.");
  if (body.target !== undefined && !["production", "staging"].includes(body.target)) return badRequest("Invalid request: `target` should be production or staging.");
  if (body.deploymentId === undefined) return badRequest("Invalid request: missing `files` or `deploymentId`.");
  const source = deploymentOf(state, body.deploymentId);
  if (!source) return notFound(`Could not find the deployment: ${body.deploymentId}`);
  const uid = idFrom("dpl_", state.nextId++, 24);
  const fresh = { ...source, uid, name: body.name, created: now, createdAt: now, buildingAt: now + 1000, ready: undefined, aliasAssigned: null, state: "BUILDING", readyState: "BUILDING", target: body.target ?? null };
  state.deployments = [fresh, ...state.deployments];
  const { uid: id, ...rest } = fresh;
  return json({ id, ...rest });
}

/** Production is pointed at `d` in its project: the one it served before becomes a candidate. */
function serve(state, d) {
  const serving = Object.fromEntries(state.deployments.filter((x) => isProductionReady(x) && !x.isRollbackCandidate).map((x) => [x.projectId, x.uid]));
  state.deployments = withCandidates(state.deployments, { ...serving, [d.projectId]: d.uid });
}

/** Documented: no body, 201 without one; only a ready deployment of the project can serve production. */
function promote({ state, params }) {
  const d = deploymentOf(state, params.deploymentId);
  if (!d || d.projectId !== byId(state.projects, params.projectId)?.id) return notFound(`Could not find the deployment: ${params.deploymentId}`);
  if (d.readyState !== "READY") return error(409, "deployment_not_ready", "The deployment is not ready and cannot be promoted.");
  state.deployments = state.deployments.map((x) => (x === d ? { ...x, target: "production" } : x));
  serve(state, { ...d, target: "production" });
  return emptySized(201);
}

/**
 * Documented: no body, 201 without one. The target must be an earlier ready production
 * deployment; on this scope's plan only the one production served just before.
 */
function rollback({ state, params }) {
  const d = deploymentOf(state, params.deploymentId);
  if (!d || d.projectId !== byId(state.projects, params.projectId)?.id) return notFound(`Could not find the deployment: ${params.deploymentId}`);
  if (!d.isRollbackCandidate) return error(409, "invalid_rollback_target", "The deployment is not a previous production deployment.");
  const previous = state.deployments.find((x) => x.projectId === d.projectId && x.isRollbackCandidate);
  if (previous !== d) return error(402, "plan_restriction", "Rolling back further than the previous production deployment requires the Pro plan.");
  serve(state, d);
  return emptySized(201);
}

function cancel({ state, params }) {
  const d = deploymentOf(state, params.id);
  if (!d) return notFound(`Could not find the deployment: ${params.id}`);
  if (!["BUILDING", "QUEUED", "INITIALIZING"].includes(d.readyState)) return badRequest("The deployment can no longer be canceled.");
  state.deployments = state.deployments.map((x) => (x === d ? { ...x, state: "CANCELED", readyState: "CANCELED" } : x));
  const { uid, ...rest } = d;
  return json({ id: uid, ...rest, state: "CANCELED", readyState: "CANCELED" });
}

/**
 * Pages of at most 100, most recently updated first; `pagination.next` is the last one's
 * `updatedAt` (ms), and `from` set to it asks for the projects updated before.
 */
function listProjects({ state, query }) {
  const limit = limitOf(query, 20);
  const from = query.get("from");
  if (from !== null && !/^\d+$/.test(from)) return badRequest("Invalid request: `from` should be a timestamp.");
  const ordered = [...state.projects].sort((a, b) => b.updatedAt - a.updatedAt || a.id.localeCompare(b.id));
  const older = from === null ? ordered : ordered.filter((p) => p.updatedAt < Number(from));
  const page = older.slice(0, limit);
  const next = older.length > limit ? page[page.length - 1].updatedAt : null;
  return json({ projects: page, pagination: { count: page.length, next, prev: from === null ? null : Number(from) } });
}

function projectBodyError(body) {
  if (typeof body?.name !== "string" || !/^[a-z0-9._-]{1,100}$/.test(body.name)) return "Invalid request: `name` should be lowercase letters, digits, '.', '_' or '-'.";
  if (body.framework !== undefined && body.framework !== null && !FRAMEWORKS.has(body.framework)) return `Invalid request: \`framework\` should be one of the allowed values, got "${body.framework}".`;
  const repo = body.gitRepository;
  if (repo !== undefined && (!REPO_TYPES.has(repo?.type) || !/^[\w.-]+\/[\w.-]+$/.test(repo?.repo ?? ""))) return "Invalid request: `gitRepository` needs a type and a repo as owner/name.";
  return null;
}

function createProject({ state, body, now }) {
  const refused = projectBodyError(body);
  if (refused) return badRequest(refused);
  if (state.projects.some((p) => p.name === body.name)) return error(409, "conflict", `A project named "${body.name}" already exists.`);
  const [org, repo] = (body.gitRepository?.repo ?? "").split("/");
  // Each project is updated a moment after the one before it, so pages by time keep every one.
  const updatedAt = Math.max(now, ...state.projects.map((p) => p.updatedAt + 1));
  const project = { accountId: state.teams[0].id, id: idFrom("prj_", state.nextId++, 12), name: body.name, framework: body.framework ?? null, nodeVersion: "22.x", createdAt: now, updatedAt, link: repo ? { type: body.gitRepository.type, org, repo } : undefined, targets: {}, latestDeployments: [], env: [] };
  state.projects = [...state.projects, project];
  return json(project);
}

function getProject({ state, params }) {
  const p = byId(state.projects, params.id);
  return p ? json(p) : notFound("Project not found");
}

function domains({ state, params }) {
  const p = byId(state.projects, params.id);
  if (!p) return notFound("Project not found");
  return json({
    domains: [
      { name: `${p.name}.acme.dev`, apexName: "acme.dev", projectId: p.id, gitBranch: null, verified: true, redirect: null },
      { name: `www.${p.name}.acme.dev`, apexName: "acme.dev", projectId: p.id, gitBranch: null, verified: false, redirect: `${p.name}.acme.dev` },
      { name: `preview.${p.name}.acme.dev`, apexName: "acme.dev", projectId: p.id, gitBranch: "develop", verified: true, redirect: null },
    ],
    pagination: { count: 3, next: null, prev: null },
  });
}

function listEnv({ state, params }) {
  const p = byId(state.projects, params.id);
  if (!p) return notFound("Project not found");
  const envs = state.envs[p.id] ?? [];
  return json({ envs, pagination: { count: envs.length, next: null, prev: null } });
}

function envBodyError(body) {
  if (typeof body?.key !== "string" || body.key.trim() === "") return "Invalid request: missing required property `key`.";
  if (typeof body.value !== "string") return "Invalid request: missing required property `value`.";
  if (!ENV_TYPES.has(body.type)) return "Invalid request: `type` should be one of system, encrypted, plain, sensitive.";
  if (!Array.isArray(body.target) || body.target.length === 0 || !body.target.every((t) => ENV_TARGETS.has(t))) return "Invalid request: `target` should be a list of production, preview, development.";
  return null;
}

/** 201 `{created, failed}`: a key that already exists for one of the targets is listed in `failed`. */
function addEnv({ state, params, body, now }) {
  const p = byId(state.projects, params.id);
  if (!p) return notFound("Project not found");
  const refused = envBodyError(body);
  if (refused) return badRequest(refused);
  const list = state.envs[p.id] ?? [];
  const targets = (e) => (Array.isArray(e.target) ? e.target : [e.target]);
  if (list.some((e) => e.key === body.key && targets(e).some((t) => body.target.includes(t)))) {
    const message = `A variable with the name "${body.key}" already exists for the target environment.`;
    return json({ created: [], failed: [{ error: { code: "ENV_ALREADY_EXISTS", message, key: body.key, target: body.target } }] }, 201);
  }
  const created = { id: idFrom("env_", state.nextId++, 12), key: body.key, value: body.value, type: body.type, target: body.target, createdAt: now, updatedAt: now };
  state.envs = { ...state.envs, [p.id]: [...list, created] };
  return json({ created, failed: [] }, 201);
}

function deleteEnv({ state, params }) {
  const p = byId(state.projects, params.id);
  const list = p ? (state.envs[p.id] ?? []) : [];
  const gone = list.find((e) => e.id === params.envId);
  if (!gone) return notFound("Environment variable not found");
  state.envs = { ...state.envs, [p.id]: list.filter((e) => e !== gone) };
  return json(gone);
}

function webhooks({ state, query }) {
  const projectId = query.get("projectId");
  // `projectsMetadata` may be null: the second project's hook has none.
  const hook = (p) => ({ id: `account_hook_${p.id.slice(4)}`, url: `https://hooks.acme.dev/vercel/${p.name}`, events: ["deployment.created", "deployment.error", "deployment.succeeded", "deployment.canceled"], ownerId: state.teams[0].id, projectIds: [p.id], projectsMetadata: p.id === PROJECTS[1].id ? null : [{ id: p.id, name: p.name }], createdAt: 1_700_000_000_000, updatedAt: 1_700_000_000_000 });
  const owned = state.projects.slice(0, 2);
  return json((projectId ? owned.filter((p) => p.id === projectId) : owned).map(hook));
}

const MEMBERS = [
  { uid: "usr_jdoe0000000001", name: "Jane Doe", username: "jdoe", email: "jane@acme.dev", role: "OWNER", confirmed: true, createdAt: 1_650_000_000_000 },
  { uid: "usr_rroe0000000002", name: "Rick Roe", username: "rroe", email: "rick@acme.dev", role: "MEMBER", confirmed: true, createdAt: 1_660_000_000_000 },
  { uid: "usr_sam00000000003", username: "sam", email: "sam@acme.dev", role: "DEVELOPER", confirmed: false, createdAt: 1_670_000_000_000 },
];

function members({ state, params }) {
  if (!state.teams.some((t) => t.id === params.teamId)) return notFound("Team not found");
  return json({ members: MEMBERS, pagination: { hasNext: false, count: MEMBERS.length, next: null, prev: null } });
}

const NAMESPACES = [
  { provider: "github", slug: "acme", id: 1234567, ownerType: "team", name: "Acme", installationId: 7654321, isAccessRestricted: false, requireReauth: false },
  // Namespaces need not have a name, and their id may be a text.
  { provider: "gitlab", slug: "acme-group", id: "8350", ownerType: "team" },
];

/** Repository ids are a number or a text: GitHub's are numbers, the GitLab namespace's texts. */
const repoId = (namespace, n) => (namespace.provider === "github" ? n : String(n));

function searchRepo({ query }) {
  const namespaceId = query.get("namespaceId");
  if (!namespaceId) return badRequest("Invalid request: missing `namespaceId`.");
  const namespace = NAMESPACES.find((n) => String(n.id) === namespaceId);
  if (!namespace) return json({});
  const repo = (n, name, isPrivate) => ({ id: repoId(namespace, n), provider: namespace.provider, url: `https://${namespace.provider}.com/${namespace.slug}/${name}`, name, slug: name, namespace: namespace.slug, owner: { id: namespace.id, name: namespace.slug }, ownerType: namespace.ownerType, private: isPrivate, defaultBranch: "main", updatedAt: 1_700_000_000_000 });
  const names = namespace.provider === "github" ? [...PROJECTS.map((p) => p.repo), "mobile-app"] : ["infra"];
  return json({ gitAccount: { provider: namespace.provider, namespaceId: namespace.id }, repos: names.map((name, i) => repo(900 + i, name, i % 2 === 0)) });
}

// Every path takes the team scope the same way.
const routes = [
  ...routesFor("GET", ["/v6/deployments", "/v7/deployments"], listDeployments),
  ...routesFor("GET", ["/v13/deployments/:id", "/v6/deployments/:id"], getDeployment),
  ...routesFor("GET", ["/v3/deployments/:id/events", "/v1/deployments/:id/events"], buildEvents),
  ...routesFor("GET", ["/v2/deployments/:id/aliases", "/v1/deployments/:id/aliases"], aliases),
  route("GET", "/v1/projects/:projectId/deployments/:deploymentId/runtime-logs", runtimeLogs),
  route("POST", "/v13/deployments", redeploy),
  route("PATCH", "/v12/deployments/:id/cancel", cancel),
  route("POST", "/v10/projects/:projectId/promote/:deploymentId", promote),
  route("POST", "/v1/projects/:projectId/rollback/:deploymentId", rollback),
  ...routesFor("GET", ["/v10/projects", "/v9/projects"], listProjects),
  ...routesFor("POST", ["/v11/projects", "/v10/projects"], createProject),
  route("GET", "/v9/projects/:id", getProject),
  route("GET", "/v9/projects/:id/domains", domains),
  ...routesFor("GET", ["/v10/projects/:id/env", "/v9/projects/:id/env"], listEnv),
  route("POST", "/v10/projects/:id/env", addEnv),
  route("DELETE", "/v9/projects/:id/env/:envId", deleteEnv),
  route("GET", "/v1/webhooks", webhooks),
  route("GET", "/v2/user", ({ state }) => json({ user: { ...state.user, name: null, avatar: null, defaultTeamId: state.teams[0].id } })),
  route("GET", "/v2/teams", ({ state }) => json({ teams: state.teams, pagination: { count: state.teams.length, next: null, prev: null } })),
  ...routesFor("GET", ["/v3/teams/:teamId/members", "/v2/teams/:teamId/members"], members),
  route("GET", "/v1/integrations/git-namespaces", () => json(NAMESPACES)),
  route("GET", "/v1/integrations/search-repo", searchRepo),
].map((r) => ({ ...r, handler: scoped(r.handler) }));
