import { beforeEach, describe, expect, it, vi } from "vitest";
import { fakeResponse } from "../testing/fakeResponse";
import { recorder } from "../testing/recordingTransport";
import deploymentGet from "../testing/samples/vercel/deployment-get.json";
import deploymentsList from "../testing/samples/vercel/deployments-list.json";
import events from "../testing/samples/vercel/deployment-events.json";
import error400 from "../testing/samples/vercel/error-400.json";
import error403 from "../testing/samples/vercel/error-403.json";
import error404 from "../testing/samples/vercel/error-404.json";
import gitNamespaces from "../testing/samples/vercel/git-namespaces.json";
import gitRepos from "../testing/samples/vercel/git-search-repo.json";
import envCreated from "../testing/samples/vercel/project-env-create-201.json";
import envCreatedWithFailed from "../testing/samples/vercel/project-env-create-201-with-failed.json";
import envCreateRequest from "../testing/samples/vercel/project-env-create-request.json";
import projectCreateRequest from "../testing/samples/vercel/project-create-request.json";
import projectEnv from "../testing/samples/vercel/project-env.json";
import projectGet from "../testing/samples/vercel/project-get.json";
import projectsList from "../testing/samples/vercel/projects-list.json";
import redeployRequest from "../testing/samples/vercel/redeploy-request.json";
import redeployReply from "../testing/samples/vercel/redeploy-200.json";
import runtimeLogs from "../testing/samples/vercel/runtime-logs.json";
import runtimeLogStream from "../testing/samples/vercel/runtime-logs.ndjson?raw";
import teamMembers from "../testing/samples/vercel/team-members.json";
import teams from "../testing/samples/vercel/teams-list.json";
import webhooks from "../testing/samples/vercel/webhooks-list.json";
import { PROJECT_CAP, VercelClient as V } from "./client";

vi.mock("../rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch }));

const BASE = __TORVANE_ORIGINS__.vercel;
const T = "tok_123";
const AUTH = { Authorization: "Bearer tok_123" };
const AUTH_JSON = { ...AUTH, "Content-Type": "application/json" };
const paths = () => recorder.requests.map((r) => `${r.method} ${r.url.slice(BASE.length)}`);

beforeEach(() => recorder.reset());

describe("VercelClient requests", () => {
  const preview = { uid: "dpl_1", name: "web", target: null };
  it.each([
    ["listDeployments default", () => V.listDeployments(T), "GET", "/v7/deployments?limit=20", AUTH, undefined],
    ["listDeployments 5", () => V.listDeployments(T, 5), "GET", "/v7/deployments?limit=5", AUTH, undefined],
    ["first page", () => V.listDeploymentsPage(T), "GET", "/v7/deployments?limit=20", AUTH, undefined],
    ["next page", () => V.listDeploymentsPage(T, 1609448610000), "GET", "/v7/deployments?limit=20&until=1609448610000", AUTH, undefined],
    ["newer than a moment", () => V.listDeploymentsPage(T, undefined, { since: 1609448610000, limit: 100 }), "GET", "/v7/deployments?limit=100&since=1609448610000", AUTH, undefined],
    ["getDeployment", () => V.getDeployment(T, "dpl_1"), "GET", "/v13/deployments/dpl_1", AUTH, undefined],
    ["events", () => V.listDeploymentEvents(T, "dpl_1"), "GET", "/v3/deployments/dpl_1/events?direction=forward&limit=200", AUTH, undefined],
    ["aliases", () => V.listDeploymentAliases(T, "dpl_1"), "GET", "/v2/deployments/dpl_1/aliases", AUTH, undefined],
    ["projects", () => V.listProjects(T), "GET", "/v10/projects?limit=100", AUTH, undefined],
    ["getProject", () => V.getProject(T, "prj_1"), "GET", "/v9/projects/prj_1", AUTH, undefined],
    ["project domains", () => V.listProjectDomains(T, "prj_1"), "GET", "/v9/projects/prj_1/domains", AUTH, undefined],
    ["project env", () => V.listProjectEnv(T, "prj_1"), "GET", "/v10/projects/prj_1/env", AUTH, undefined],
    ["project webhooks", () => V.listProjectWebhooks(T, "prj_1"), "GET", "/v1/webhooks?projectId=prj_1", AUTH, undefined],
    ["user", () => V.getUser(T), "GET", "/v2/user", AUTH, undefined],
    ["teams", () => V.listTeams(T), "GET", "/v2/teams", AUTH, undefined],
    ["team members", () => V.listTeamMembers(T, "team_1"), "GET", "/v3/teams/team_1/members", AUTH, undefined],
    [
      "runtime logs",
      () => V.listDeploymentLogs(T, "dpl_1", "prj_1"),
      "GET",
      "/v1/projects/prj_1/deployments/dpl_1/runtime-logs",
      { ...AUTH, Accept: "application/stream+json" },
      undefined,
    ],
    ["git namespaces", () => V.listGitNamespaces(T), "GET", "/v1/integrations/git-namespaces", AUTH, undefined],
    ["git repos", () => V.listGitRepos(T, 1234567), "GET", "/v1/integrations/search-repo?namespaceId=1234567&provider=github", AUTH, undefined],
    ["gitlab repos", () => V.listGitRepos(T, "8350", "gitlab"), "GET", "/v1/integrations/search-repo?namespaceId=8350&provider=gitlab", AUTH, undefined],
    [
      "redeploy keeps the original target",
      () => V.redeployDeployment(T, { uid: redeployRequest.deploymentId, name: redeployRequest.name, target: "production" }),
      "POST",
      "/v13/deployments",
      AUTH_JSON,
      JSON.stringify(redeployRequest),
    ],
    ["redeploy of a preview stays a preview", () => V.redeployDeployment(T, preview), "POST", "/v13/deployments", AUTH_JSON, '{"name":"web","deploymentId":"dpl_1"}'],
    ["cancel", () => V.cancelDeployment(T, "dpl_1"), "PATCH", "/v12/deployments/dpl_1/cancel", AUTH, undefined],
    [
      "create project",
      () => V.createProject(T, projectCreateRequest as Parameters<typeof V.createProject>[1]),
      "POST",
      "/v11/projects",
      AUTH_JSON,
      JSON.stringify(projectCreateRequest),
    ],
    ["create project of framework other", () => V.createProject(T, { name: "web", framework: "other" }), "POST", "/v11/projects", AUTH_JSON, '{"name":"web"}'],
    [
      "add env",
      () => V.addProjectEnv(T, "prj_1", { type: "plain", target: ["preview"], value: "https://example.test", key: "API_BASE" }),
      "POST",
      "/v10/projects/prj_1/env",
      AUTH_JSON,
      JSON.stringify(envCreateRequest),
    ],
    ["delete env", () => V.deleteProjectEnv(T, "prj_1", "env_1"), "DELETE", "/v9/projects/prj_1/env/env_1", AUTH, undefined],
  ])("%s", async (_name, call, method, path, headers, body) => {
    recorder.answer(200, path === "/v9/projects/prj_1" ? projectGet : {});
    await call().catch(() => undefined);
    expect(recorder.requests).toHaveLength(1);
    expect(recorder.last).toMatchObject({ method, url: BASE + path, headers, body });
  });

  const team = { token: T, teamId: "team_1" };
  it.each([
    ["a team id after a query", () => V.listDeployments(team), "/v7/deployments?limit=20&teamId=team_1"],
    ["a team id as the only query", () => V.getProject(team, "prj_1"), "/v9/projects/prj_1?teamId=team_1"],
    ["a team id on a write", () => V.cancelDeployment(team, "d"), "/v12/deployments/d/cancel?teamId=team_1"],
    ["a team id on the repository search", () => V.listGitRepos(team, 7), "/v1/integrations/search-repo?namespaceId=7&provider=github&teamId=team_1"],
    ["a typed team id, escaped", () => V.getProject({ token: T, teamId: " a&b=c " }, "p"), "/v9/projects/p?teamId=a%26b%3Dc"],
    ["no team id", () => V.getProject({ token: T, teamId: "" }, "p"), "/v9/projects/p"],
    // The description gives these no team parameter: the user and teams are the token's own, the
    // members' team is in the path.
    ["no team id for the user", () => V.getUser(team), "/v2/user"],
    ["no team id for the teams", () => V.listTeams(team), "/v2/teams"],
    ["no team id for a team's members", () => V.listTeamMembers(team, "team_2"), "/v3/teams/team_2/members"],
    ["no team id for the Git namespaces", () => V.listGitNamespaces(team), "/v1/integrations/git-namespaces"],
  ])("sends %s", async (_name, call, path) => {
    await call().catch(() => undefined);
    expect(recorder.last.url).toBe(BASE + path);
  });

  it("asks a team's members without a team id on the older path too", async () => {
    recorder.route((r) => fakeResponse(r.url.includes("/v3/") ? 404 : 200, r.url.includes("/v3/") ? error404 : teamMembers));
    expect(await V.listTeamMembers(team, "team_2")).toHaveLength(2);
    expect(paths()).toEqual(["GET /v3/teams/team_2/members", "GET /v2/teams/team_2/members"]);
  });
});

describe("VercelClient older paths", () => {
  it.each([
    ["listDeployments", () => V.listDeployments(T), "/v7/deployments?limit=20", "/v6/deployments?limit=20"],
    ["a page of deployments", () => V.listDeploymentsPage(T, 5), "/v7/deployments?limit=20&until=5", "/v6/deployments?limit=20&until=5"],
    ["getDeployment", () => V.getDeployment(T, "d"), "/v13/deployments/d", "/v6/deployments/d"],
    ["events", () => V.listDeploymentEvents(T, "d"), "/v3/deployments/d/events?direction=forward&limit=200", "/v1/deployments/d/events?direction=forward&limit=200"],
    ["aliases", () => V.listDeploymentAliases(T, "d"), "/v2/deployments/d/aliases", "/v1/deployments/d/aliases"],
    ["projects", () => V.listProjects(T), "/v10/projects?limit=100", "/v9/projects?limit=100"],
    ["project env", () => V.listProjectEnv(T, "p"), "/v10/projects/p/env", "/v9/projects/p/env"],
    ["team members", () => V.listTeamMembers(T, "t"), "/v3/teams/t/members", "/v2/teams/t/members"],
  ])("%s tries the older path once where the documented one answers 404", async (_name, call, documented, older) => {
    recorder.route((r) => (r.url === BASE + documented ? fakeResponse(404, error404) : fakeResponse(200, [])));
    await call().catch(() => undefined);
    expect(paths()).toEqual([`GET ${documented}`, `GET ${older}`]);
  });

  it("create project falls back from v11 to v10 on 404", async () => {
    recorder.route((r) => (r.url.includes("/v11/") ? fakeResponse(404, error404) : fakeResponse(200, { id: "prj_9", name: "web", env: [] })));
    expect(await V.createProject(T, { name: "web" })).toEqual({ id: "prj_9", name: "web" });
    expect(paths()).toEqual(["POST /v11/projects", "POST /v10/projects"]);
  });

  it.each([
    ["a refusal other than 404", 403, error403],
    ["a 404 of the older path too", 404, error404],
  ])("does not go on after %s", async (_name, status, body) => {
    recorder.answer(status, body);
    await expect(V.getDeployment(T, "d")).rejects.toThrow(`Vercel ${status}`);
    expect(recorder.requests).toHaveLength(status === 404 ? 2 : 1);
  });
});

describe("VercelClient errors", () => {
  const body300 = "x".repeat(300);
  it.each([
    { status: 404, body: "", message: "Vercel 404: Not Found" },
    { status: 403, body: error403, message: "Vercel 403: Forbidden — Not authorized" },
    { status: 403, body: { message: "flat" }, message: "Vercel 403: Forbidden — flat" },
    { status: 500, body: body300, message: `Vercel 500: Internal Server Error — ${"x".repeat(200)}` },
    { status: 429, body: "", message: "Vercel 429: Too Many Requests" },
  ])("read answered $status with $body", async ({ status, body, message }) => {
    recorder.answer(status, body);
    await expect(V.getUser(T)).rejects.toHaveProperty("message", message);
  });

  it.each([
    { body: error400, message: "Vercel create project 400: The deployment can no longer be canceled." },
    { body: "name taken", message: "Vercel create project 409: name taken" },
    { body: "", message: "Vercel create project 409: " },
    { body: body300, message: `Vercel create project 409: ${"x".repeat(200)}` },
  ])("create project refused with $body", async ({ body, message }) => {
    recorder.answer(Number(message.match(/\d{3}/)![0]), body);
    await expect(V.createProject(T, { name: "web" })).rejects.toHaveProperty("message", message);
  });

  it.each([
    ["redeploy", () => V.redeployDeployment(T, { uid: "d", name: "web", target: null })],
    ["cancel", () => V.cancelDeployment(T, "d")],
    ["add env", () => V.addProjectEnv(T, "p", { key: "K", value: "v", target: ["production"], type: "plain" })],
    ["delete env", () => V.deleteProjectEnv(T, "p", "e")],
  ])("a refused %s fails with the provider's message", async (_name, call) => {
    recorder.answer(400, error400);
    await expect(call()).rejects.toHaveProperty("message", "Vercel 400: Bad Request — The deployment can no longer be canceled.");
  });

  it("add env answered 201 fails when the provider lists the variable as failed", async () => {
    recorder.answer(201, envCreatedWithFailed);
    const call = V.addProjectEnv(T, "p", envCreateRequest as Parameters<typeof V.addProjectEnv>[2]);
    await expect(call).rejects.toHaveProperty("message", `Vercel add env 201: API_BASE: ${envCreatedWithFailed.failed[0].error.message}`);
    recorder.answer(201, envCreated);
    await expect(V.addProjectEnv(T, "p", envCreateRequest as Parameters<typeof V.addProjectEnv>[2])).resolves.toBeUndefined();
  });

  it("a redeploy answered with the new deployment succeeds", async () => {
    recorder.answer(200, redeployReply);
    await expect(V.redeployDeployment(T, { uid: "dpl_TESTready0001", name: "web-app", target: "production" })).resolves.toBeUndefined();
  });

  it("deleting a variable without id sends nothing", async () => {
    await expect(V.deleteProjectEnv(T, "p", undefined)).rejects.toThrow("without id");
    expect(recorder.requests).toEqual([]);
  });

  it("getProject without a project raises the not-found text with the id quoted", async () => {
    recorder.answer(200, { other: 1 });
    await expect(V.getProject(T, "prj_9")).rejects.toHaveProperty("message", 'Vercel project "prj_9" not found in response');
  });

});

describe("VercelClient decoding", () => {
  it("reads list deployments: `ready` as ready time, a missing url as none, only the read fields", async () => {
    const uploading = { ...deploymentsList.deployments[1], url: null };
    recorder.answer(200, { ...deploymentsList, deployments: [deploymentsList.deployments[0], uploading] });
    const [first, second] = await V.listDeployments(T);
    expect(first).toEqual({
      uid: "dpl_2euZBFqxYdDMDG1jTrHFnNZ2eUVa",
      name: "docs",
      url: "docs-9jaeg38me.vercel.app",
      createdAt: 1609492210000,
      readyState: "READY",
      target: "production",
      buildingAt: 1609492210000,
      readyAt: 1609492210000,
      meta: {},
      inspectorUrl: "https://vercel.com/acme/nextjs/J1hXN00qjUeoYfpEEf7dnDtpSiVq",
      creator: { username: "johndoe" },
      projectId: "prj_12HKQaOmR5t5Uy6vdcQsNIiZgHGB",
    });
    expect(second).toMatchObject({ url: null, target: null, readyAt: undefined });
  });

  it("keeps a page's deployments and pagination", async () => {
    recorder.answer(200, deploymentsList);
    const page = await V.listDeploymentsPage(T);
    expect(page.pagination).toEqual(deploymentsList.pagination);
    expect(page.deployments).toHaveLength(deploymentsList.deployments.length);
  });

  it.each([
    ["wrapped", { deployment: { uid: "dpl_w", readyAt: 5, createdAt: 1 } }, { uid: "dpl_w", readyAt: 5 }],
    ["bare, as documented", deploymentGet, { uid: deploymentGet.id, readyAt: deploymentGet.ready, version: 2, plan: "pro", projectId: deploymentGet.projectId }],
  ])("getDeployment accepts the %s document", async (_form, doc, expected) => {
    recorder.answer(200, doc);
    const deployment = await V.getDeployment(T, "d");
    expect(deployment).toMatchObject(expected);
    expect(deployment).not.toHaveProperty("team");
  });

  it("getProject reads the bare project and keeps none of its other fields", async () => {
    const withEnv = { ...projectGet, env: projectEnv.envs, link: { type: "github", org: "acme", repo: "docs", repoId: 1, productionBranch: "main" } };
    recorder.answer(200, withEnv);
    const project = await V.getProject(T, "p");
    expect(JSON.parse(JSON.stringify(project))).toEqual({
      id: projectGet.id,
      name: "docs",
      framework: "nextjs",
      nodeVersion: "22.x",
      link: { org: "acme", repo: "docs" },
      updatedAt: 1609492210000,
      latestDeployments: [
        {
          uid: "dpl_2euZBFqxYdDMDG1jTrHFnNZ2eUVa",
          name: "docs",
          url: "docs-9jaeg38me.vercel.app",
          createdAt: 1609492210000,
          readyState: "READY",
          plan: "pro",
          creator: { username: "johndoe" },
        },
      ],
    });
  });

  it("getProject keeps a link only for GitHub repositories", async () => {
    recorder.answer(200, { project: { id: "p", name: "web", link: { type: "gitlab", projectNamespace: "acme", projectName: "web" } } });
    expect((await V.getProject(T, "p")).link).toBeUndefined();
  });

  it("reads build events from the documented bare list, toned by level and type", async () => {
    const more = [
      { id: "4", type: "stderr", text: "npm warn deprecated", level: "warning" },
      { id: "5", type: "fatal", text: "Out of memory" },
      { id: "6", type: "command", text: "npm install" },
      { type: "stdout", created: 1, payload: { id: "7", text: "from the payload" } },
      { type: "deployment-state", created: 2, payload: { deploymentId: "d" } },
      null,
    ];
    recorder.answer(200, [...events, ...more]);
    const read = await V.listDeploymentEvents(T, "d");
    expect(read.map((e) => [e.id.slice(-1), e.type, e.text.slice(0, 12)])).toEqual([
      ["1", "stdout", "Cloning gith"],
      ["2", "stdout", 'Running "npm'],
      ["3", "error", "Error: Comma"],
      ["4", "warning", "npm warn dep"],
      ["5", "error", "Out of memor"],
      ["6", "command", "npm install"],
      ["7", "stdout", "from the pay"],
    ]);
  });

  it.each([
    ["a stream of lines", runtimeLogStream, 2],
    ["a stream of one line", runtimeLogStream.split("\n")[1] + "\n", 1],
    ["a JSON document", JSON.stringify({ logs: runtimeLogs }), 2],
    ["an empty body", "", 0],
    ["a stream of no lines", "\n", 0],
  ])("reads runtime logs sent as %s", async (_form, body, count) => {
    recorder.answer(200, body);
    const logs = await V.listDeploymentLogs(T, "d", "p");
    expect(logs).toHaveLength(count);
    if (count > 0) expect(logs[count - 1]).toMatchObject({ statusCode: 500, type: "function", message: expect.stringMatching(/Error/) });
  });

  it("maps runtime log fields and sources", async () => {
    recorder.answer(200, runtimeLogStream);
    expect(await V.listDeploymentLogs(T, "d", "p")).toEqual([
      { id: "row_TEST01", timestamp: 1767229260000, message: "GET /api/health", statusCode: 200, type: "request" },
      { id: "row_TEST02", timestamp: 1767229261000, message: "TypeError: x is undefined", statusCode: 500, type: "function" },
    ]);
  });

  it("looks the deployment's project up when the caller does not know it", async () => {
    recorder.route((r) => (r.url.includes("/runtime-logs") ? fakeResponse(200, runtimeLogStream) : fakeResponse(200, deploymentGet)));
    expect(await V.listDeploymentLogs(T, "dpl_2euZBFqxYdDMDG1jTrHFnNZ2eUVa")).toHaveLength(2);
    expect(paths()).toEqual([
      "GET /v13/deployments/dpl_2euZBFqxYdDMDG1jTrHFnNZ2eUVa",
      `GET /v1/projects/${deploymentGet.projectId}/deployments/dpl_2euZBFqxYdDMDG1jTrHFnNZ2eUVa/runtime-logs`,
    ]);
  });

  it("reads env vars: a text target as a list, every documented type, a missing id as none", async () => {
    const extra = [
      { key: "STRIPE_KEY", value: "", type: "sensitive", target: ["production"], id: "env_s" },
      { key: "VERCEL_URL", value: "", type: "system", target: "preview" },
    ];
    recorder.answer(200, { ...projectEnv, envs: [...projectEnv.envs, ...extra] });
    expect(await V.listProjectEnv(T, "p")).toEqual([
      { id: "QBiqmiO1Fx6NuD3A", key: "DATABASE_URL", value: "<encrypted value>", type: "encrypted", target: ["production", "preview"] },
      { id: "Wl2oH5dkTbK0gPmX", key: "NEXT_PUBLIC_API_URL", value: "https://api.example.com", type: "plain", target: ["development"] },
      { id: "env_s", key: "STRIPE_KEY", value: "", type: "sensitive", target: ["production"] },
      { id: undefined, key: "VERCEL_URL", value: "", type: "system", target: ["preview"] },
    ]);
  });

  it("reads webhooks, namespaces, members and teams in their documented shapes", async () => {
    recorder.answer(200, webhooks);
    expect(await V.listProjectWebhooks(T, "p")).toEqual([
      { id: "account_hook_GflD6EYyo7F4ViYS", url: "https://my-webhook.com", events: ["deployment.created"] },
      { id: "account_hook_8kRtYp2QxVn4MbWz", url: "https://hooks.example.com/vercel", events: ["deployment.error", "deployment.succeeded"] },
    ]);
    recorder.answer(200, gitNamespaces);
    expect(await V.listGitNamespaces(T)).toEqual([
      { id: "1234567", name: "John Doe", provider: "github" },
      { id: "8350", name: "acme-group", provider: "gitlab" },
    ]);
    recorder.answer(200, teamMembers);
    expect((await V.listTeamMembers(T, "t")).map((m) => [m.username, m.role])).toEqual([
      ["jane-doe", "OWNER"],
      ["john-roe", "DEVELOPER"],
    ]);
    recorder.answer(200, { ...teams, teams: [...teams.teams, { id: "team_x", slug: "side-project", name: null }] });
    expect((await V.listTeams(T)).map((t) => t.name)).toEqual(["Acme", "Big Corp", "side-project"]);
  });

  it("reads a repository owner given as an object", async () => {
    recorder.answer(200, gitRepos);
    expect((await V.listGitRepos(T, 1234567)).map((r) => `${r.owner}/${r.name}`)).toEqual(["johndoe/docs", "johndoe/blog"]);
  });
});

describe("VercelClient project pages", () => {
  const projects = (from: number, count: number) => Array.from({ length: count }, (_, i) => ({ id: `prj_${from + i}`, name: `p${from + i}`, env: [] }));

  it("follows `pagination.next` with `from` until it is null, keeping only ids and names", async () => {
    recorder.route((r) =>
      r.url.includes("from=")
        ? fakeResponse(200, { projects: projects(100, 3), pagination: { count: 3, next: null } })
        : fakeResponse(200, { projects: projects(0, 100), pagination: { count: 100, next: "tok/en=1" } }),
    );
    const list = await V.listProjects(T);
    expect(list.capped).toBe(false);
    expect(list.projects).toHaveLength(103);
    expect(list.projects[102]).toEqual({ id: "prj_102", name: "p102" });
    expect(paths()).toEqual(["GET /v10/projects?limit=100", "GET /v10/projects?limit=100&from=tok%2Fen%3D1"]);
  });

  it("stops at the cap and says so", async () => {
    let page = 0;
    recorder.route(() => fakeResponse(200, { projects: projects(100 * page, 100), pagination: { count: 100, next: 1000 - ++page } }));
    const list = await V.listProjects(T);
    expect([list.projects.length, list.capped, recorder.requests.length]).toEqual([PROJECT_CAP, true, PROJECT_CAP / 100]);
  });

  it("reads the sample list as one page", async () => {
    recorder.answer(200, projectsList);
    expect(await V.listProjects(T)).toEqual({
      projects: [
        { id: "prj_12HKQaOmR5t5Uy6vdcQsNIiZgHGB", name: "docs" },
        { id: "prj_8QvN3pYkLx7RtWm2ZsD4cHfB9aJe", name: "marketing-site" },
      ],
      capped: false,
    });
  });
});
