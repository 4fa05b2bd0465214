// Vercel: projects with their deployments across a week, env vars, domains, webhooks, team.
import { DAY, HOUR, MINUTE, idFrom, json, limitOf, ndjson, route } from "../http.mjs";

const PROJECTS = [
  { id: "prj_acmeweb01", name: "acme-web", framework: "nextjs", repo: "acme-web" },
  { id: "prj_docs00002", name: "docs", framework: "astro", repo: "docs" },
  { id: "prj_edgeapi03", name: "edge-api", framework: null, repo: "edge-api" },
  { id: "prj_dashbrd04", name: "dashboard", framework: "vite", repo: "dashboard" },
];

const MESSAGES = [
  "Fix header layout on mobile",
  "Add pricing page",
  "Bump dependencies",
  "Cache product list at the edge",
  "Refactor auth middleware",
  "Tune image sizes",
  "Handle empty search results",
];

const STATE_OF = { 0: "BUILDING", 2: "QUEUED", 3: "ERROR", 9: "ERROR", 12: "CANCELED", 16: "ERROR" };

function deployment(now, i, project, readyState) {
  const createdAt = now - i * 5.5 * HOUR - (i % 3) * 7 * MINUTE - 2 * MINUTE;
  const uid = idFrom("dpl_", i + 1, 24);
  const finished = readyState === "READY" || readyState === "ERROR";
  const buildingAt = readyState === "QUEUED" ? undefined : createdAt + 2_000;
  const ready = finished ? buildingAt + 40_000 + (i % 5) * 31_000 : undefined;
  const url = `${project.name}-${uid.slice(4, 13).toLowerCase()}.vercel.app`;
  return {
    uid,
    name: project.name,
    projectId: project.id,
    url,
    created: createdAt,
    createdAt,
    buildingAt,
    ready,
    source: "git",
    state: readyState,
    readyState,
    type: "LAMBDAS",
    target: i % 3 === 0 ? "production" : null,
    creator: { uid: "usr_jdoe0000000001", username: "jdoe" },
    meta: {
      githubCommitRef: i % 3 === 0 ? "main" : `feature/${MESSAGES[i % MESSAGES.length].split(" ")[0].toLowerCase()}`,
      githubCommitMessage: MESSAGES[i % MESSAGES.length],
      githubCommitOrg: "acme",
      githubCommitRepo: project.repo,
    },
    inspectorUrl: `https://vercel.com/acme/${project.name}/${uid.slice(4)}`,
    aliasError: null,
  };
}

function projectRecord(now, project, deployments) {
  const latest = deployments.filter((d) => d.projectId === project.id).slice(0, 3);
  return {
    accountId: "team_acme00000000000001",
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
  };
}

export function createVercel({ now }) {
  const deployments = Array.from({ length: 28 }, (_, i) => deployment(now, i, PROJECTS[i % PROJECTS.length], STATE_OF[i] ?? "READY"));
  const projects = PROJECTS.map((p) => projectRecord(now, p, deployments));
  const envs = {
    [PROJECTS[0].id]: [
      { id: "env_db00000001", key: "DATABASE_URL", value: "postgres://app:demo@db.acme.dev/app", type: "encrypted", target: ["production", "preview"] },
      { id: "env_api0000002", key: "NEXT_PUBLIC_API_URL", value: "https://api.acme.dev", type: "plain", target: "development" },
      { id: "env_flag000003", key: "FEATURE_CHECKOUT", value: "on", type: "plain", target: ["production"] },
    ],
  };
  return {
    state: { deployments, projects, envs, nextId: 100 },
    routes,
    emptied: (state) => ({ ...state, deployments: [], projects: [], envs: {} }),
    errorBody: (status) => ({ error: { code: status === 401 || status === 403 ? "forbidden" : "internal_server_error", message: status === 429 ? "Rate limited" : "Not authorized" } }),
  };
}

const byId = (list, id) => list.find((x) => x.id === id || x.name === id);

const routes = [
  route("GET", "/v6/deployments", ({ state, query }) => {
    const limit = limitOf(query, 20);
    const until = Number(query.get("until") ?? Infinity);
    const page = state.deployments.filter((d) => d.createdAt < until).slice(0, limit);
    const next = page.length === limit ? page[page.length - 1].createdAt : null;
    return json({ deployments: page, pagination: { count: page.length, next, prev: page[0]?.createdAt ?? null } });
  }),
  route("GET", "/v6/deployments/:id", ({ state, params }) => {
    const d = state.deployments.find((x) => x.uid === params.id);
    if (!d) return json({ error: { code: "not_found", message: "Deployment not found" } }, 404);
    const { uid, ...rest } = d;
    return json({ id: uid, ...rest, version: 2, plan: "pro", status: d.readyState, alias: [`${d.name}.acme.dev`] });
  }),
  route("GET", "/v1/deployments/:id/events", ({ state, params }) => {
    const d = state.deployments.find((x) => x.uid === params.id);
    if (!d) return json([]);
    const at = d.buildingAt ?? d.createdAt;
    const line = (n, text, type = "stdout", level) => ({ created: at + n * 900, date: at + n * 900, deploymentId: d.uid, id: `${at + n}${n}`, serial: `${at + n}${n}`, info: { type: "build", name: "bld_demo", entrypoint: "." }, text, type, ...(level ? { level } : {}) });
    const lines = [
      line(0, `Cloning github.com/acme/${d.meta.githubCommitRepo} (Branch: ${d.meta.githubCommitRef})`),
      line(1, "Running \"npm install\""),
      line(2, "Running \"npm run build\""),
    ];
    if (d.readyState === "ERROR") lines.push(line(3, 'Error: Command "npm run build" exited with 1', "stderr", "error"));
    if (d.readyState === "READY") lines.push(line(3, "Build completed. Deploying outputs…"), line(4, `Deployed to ${d.url}`));
    return json(lines);
  }),
  route("GET", "/v1/deployments/:id/aliases", ({ state, params }) => {
    const d = state.deployments.find((x) => x.uid === params.id);
    return json({ aliases: d && d.readyState === "READY" ? [{ alias: `${d.name}.acme.dev`, created: new Date(d.ready).toISOString(), uid: `al_${d.uid.slice(4, 12)}` }] : [] });
  }),
  route("GET", "/v1/deployments/:id/logs", ({ state, params }) => {
    const d = state.deployments.find((x) => x.uid === params.id);
    if (!d || d.readyState !== "READY") return ndjson([]);
    return ndjson(
      [200, 200, 304, 500, 200].map((status, n) => ({
        rowId: `${d.uid}-${n}`,
        timestampInMs: d.ready + (n + 1) * 60_000,
        level: status >= 500 ? "error" : "info",
        source: "serverless",
        message: status >= 500 ? "Error: upstream timed out" : `GET /api/items ${status}`,
        requestMethod: "GET",
        requestPath: "/api/items",
        responseStatusCode: status,
      })),
    );
  }),
  route("POST", "/v13/deployments/:id/redeploy", ({ state, params, now }) => {
    const source = state.deployments.find((x) => x.uid === params.id);
    if (!source) return json({ error: { code: "not_found", message: "Deployment not found" } }, 404);
    const uid = idFrom("dpl_", state.nextId++, 24);
    const fresh = { ...source, uid, created: now, createdAt: now, buildingAt: now + 1000, ready: undefined, state: "BUILDING", readyState: "BUILDING", target: "production" };
    state.deployments = [fresh, ...state.deployments];
    return json({ id: uid, readyState: "BUILDING" });
  }),
  route("PATCH", "/v12/deployments/:id/cancel", ({ state, params }) => {
    const d = state.deployments.find((x) => x.uid === params.id);
    if (!d || !["BUILDING", "QUEUED"].includes(d.readyState)) return json({ error: { code: "bad_request", message: "Cannot cancel" } }, 400);
    state.deployments = state.deployments.map((x) => (x === d ? { ...x, state: "CANCELED", readyState: "CANCELED" } : x));
    return json({ id: d.uid, readyState: "CANCELED" });
  }),
  route("GET", "/v9/projects", ({ state, query }) => json({ projects: state.projects.slice(0, limitOf(query, 20)), pagination: { count: state.projects.length, next: null, prev: null } })),
  route("POST", "/v9/projects", ({ state, body, now }) => {
    if (!body?.name) return json({ error: { code: "bad_request", message: "name is required" } }, 400);
    if (state.projects.some((p) => p.name === body.name)) return json({ error: { code: "conflict", message: "Project already exists" } }, 409);
    const [org, repo] = (body.gitRepository?.repo ?? "").split("/");
    const project = { id: idFrom("prj_", state.nextId++, 12), name: body.name, framework: body.framework ?? null, nodeVersion: "22.x", createdAt: now, updatedAt: now, link: repo ? { type: "github", org, repo } : undefined, targets: {}, latestDeployments: [] };
    state.projects = [...state.projects, project];
    return json(project);
  }),
  route("GET", "/v9/projects/:id", ({ state, params }) => {
    const p = byId(state.projects, params.id);
    return p ? json(p) : json({ error: { code: "not_found", message: "Project not found" } }, 404);
  }),
  route("GET", "/v9/projects/:id/domains", ({ state, params }) => {
    const p = byId(state.projects, params.id);
    if (!p) return json({ domains: [] });
    return json({
      domains: [
        { name: `${p.name}.acme.dev`, apexName: "acme.dev", projectId: p.id, gitBranch: null, verified: true, redirect: null },
        { name: `www.${p.name}.acme.dev`, apexName: "acme.dev", projectId: p.id, gitBranch: null, verified: false, redirect: `${p.name}.acme.dev` },
        { name: `preview.${p.name}.acme.dev`, apexName: "acme.dev", projectId: p.id, gitBranch: "develop", verified: true, redirect: null },
      ],
      pagination: { count: 3, next: null, prev: null },
    });
  }),
  route("GET", "/v9/projects/:id/env", ({ state, params }) => json({ envs: state.envs[params.id] ?? [], pagination: { count: (state.envs[params.id] ?? []).length, next: null, prev: null } })),
  route("POST", "/v9/projects/:id/env", ({ state, params, body, now }) => {
    if (!body?.key) return json({ error: { code: "bad_request", message: "key is required" } }, 400);
    const created = { id: idFrom("env_", state.nextId++, 12), key: body.key, value: body.value ?? "", type: body.type ?? "plain", target: body.target ?? [], createdAt: now, updatedAt: now };
    state.envs = { ...state.envs, [params.id]: [...(state.envs[params.id] ?? []), created] };
    return json({ created });
  }),
  route("DELETE", "/v9/projects/:id/env/:envId", ({ state, params }) => {
    const list = state.envs[params.id] ?? [];
    const gone = list.find((e) => e.id === params.envId);
    if (!gone) return json({ error: { code: "not_found", message: "Env var not found" } }, 404);
    state.envs = { ...state.envs, [params.id]: list.filter((e) => e !== gone) };
    return json(gone);
  }),
  route("GET", "/v1/projects/:id/webhooks", ({ state, params }) => {
    const p = byId(state.projects, params.id);
    return json(p ? [
      { id: "account_hook_demo0001", url: "https://hooks.acme.dev/vercel", events: ["deployment.created", "deployment.error"], projectIds: [p.id], projectsMetadata: [{ id: p.id, name: p.name }], createdAt: 1_700_000_000_000 },
    ] : []);
  }),
  route("GET", "/v2/user", () => json({ user: { id: "usr_jdoe0000000001", email: "jane@acme.dev", name: "Jane Doe", username: "jdoe", avatar: null, defaultTeamId: "team_acme00000000000001" } })),
  route("GET", "/v2/teams", () => json({ teams: [{ id: "team_acme00000000000001", slug: "acme", name: "Acme", avatar: null, membership: { role: "OWNER" } }], pagination: { count: 1, next: null, prev: null } })),
  route("GET", "/v1/teams/:teamId/members", () =>
    json({
      members: [
        { uid: "usr_jdoe0000000001", name: "Jane Doe", username: "jdoe", email: "jane@acme.dev", role: "OWNER", confirmed: true },
        { uid: "usr_rroe0000000002", name: "Rick Roe", username: "rroe", email: "rick@acme.dev", role: "MEMBER", confirmed: true },
        { uid: "usr_sam00000000003", username: "sam", email: "sam@acme.dev", role: "DEVELOPER", confirmed: false },
      ],
      pagination: { hasNext: false, count: 3, next: null, prev: null },
    }),
  ),
  route("GET", "/v1/integrations/git/namespaces", () => json([{ id: 1234567, slug: "acme", name: "Acme", provider: "github", ownerType: "team" }])),
  route("GET", "/v1/integrations/git/repos", () =>
    json({
      gitAccount: { provider: "github", namespaceId: 1234567 },
      repos: PROJECTS.map((p, i) => ({ id: 900 + i, provider: "github", name: p.repo, slug: p.repo, namespace: "acme", owner: { id: 1234567, name: "acme" }, private: i % 2 === 0, defaultBranch: "main" })).concat([
        { id: 990, provider: "github", name: "mobile-app", slug: "mobile-app", namespace: "acme", owner: { id: 1234567, name: "acme" }, private: true, defaultBranch: "main" },
      ]),
    }),
  ),
];
