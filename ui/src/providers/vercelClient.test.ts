import { beforeEach, describe, expect, it, vi } from "vitest";
import { recorder } from "./testing/recordingTransport";
import deploymentGet from "./testing/samples/vercel/deployment-get.json";
import deploymentsList from "./testing/samples/vercel/deployments-list.json";
import events from "./testing/samples/vercel/deployment-events.json";
import gitNamespaces from "./testing/samples/vercel/git-namespaces.json";
import gitRepos from "./testing/samples/vercel/git-search-repo.json";
import projectEnv from "./testing/samples/vercel/project-env.json";
import projectGet from "./testing/samples/vercel/project-get.json";
import runtimeLogs from "./testing/samples/vercel/runtime-logs.json";
import webhooks from "./testing/samples/vercel/webhooks-list.json";
import { VercelClient as V } from "./vercelClient";

vi.mock("./rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("./testing/recordingTransport")).recorder.fetch }));

const BASE = __TORVANE_ORIGINS__.vercel;
const T = "tok_123";
const AUTH = { Authorization: "Bearer tok_123" };
const AUTH_JSON = { ...AUTH, "Content-Type": "application/json" };

beforeEach(() => recorder.reset());

describe("VercelClient requests", () => {
  it.each([
    ["listDeployments default", () => V.listDeployments(T), "GET", "/v6/deployments?limit=20", AUTH, undefined],
    ["listDeployments 5", () => V.listDeployments(T, 5), "GET", "/v6/deployments?limit=5", AUTH, undefined],
    ["first page", () => V.listDeploymentsPage(T), "GET", "/v6/deployments?limit=20", AUTH, undefined],
    ["next page", () => V.listDeploymentsPage(T, 1609448610000), "GET", "/v6/deployments?limit=20&until=1609448610000", AUTH, undefined],
    ["getDeployment", () => V.getDeployment(T, "dpl_1"), "GET", "/v6/deployments/dpl_1", AUTH, undefined],
    ["events", () => V.listDeploymentEvents(T, "dpl_1"), "GET", "/v1/deployments/dpl_1/events?direction=forward&limit=200", AUTH, undefined],
    ["aliases", () => V.listDeploymentAliases(T, "dpl_1"), "GET", "/v1/deployments/dpl_1/aliases", AUTH, undefined],
    ["projects", () => V.listProjects(T), "GET", "/v9/projects?limit=50", AUTH, undefined],
    ["getProject", () => V.getProject(T, "prj_1"), "GET", "/v9/projects/prj_1", AUTH, undefined],
    ["project domains", () => V.listProjectDomains(T, "prj_1"), "GET", "/v9/projects/prj_1/domains", AUTH, undefined],
    ["project env", () => V.listProjectEnv(T, "prj_1"), "GET", "/v9/projects/prj_1/env", AUTH, undefined],
    ["project webhooks", () => V.listProjectWebhooks(T, "prj_1"), "GET", "/v1/projects/prj_1/webhooks", AUTH, undefined],
    ["user", () => V.getUser(T), "GET", "/v2/user", AUTH, undefined],
    ["teams", () => V.listTeams(T), "GET", "/v2/teams", AUTH, undefined],
    ["team members", () => V.listTeamMembers(T, "team_1"), "GET", "/v1/teams/team_1/members", AUTH, undefined],
    ["logs", () => V.listDeploymentLogs(T, "dpl_1"), "GET", "/v1/deployments/dpl_1/logs", AUTH, undefined],
    ["git namespaces", () => V.listGitNamespaces(T), "GET", "/v1/integrations/git/namespaces", AUTH, undefined],
    ["git repos", () => V.listGitRepos(T, "ns_1"), "GET", "/v1/integrations/git/repos?namespace_id=ns_1", AUTH, undefined],
    ["redeploy", () => V.redeployDeployment(T, "dpl_1"), "POST", "/v13/deployments/dpl_1/redeploy", AUTH_JSON, '{"target":"production"}'],
    ["cancel", () => V.cancelDeployment(T, "dpl_1"), "PATCH", "/v12/deployments/dpl_1/cancel", AUTH, undefined],
    [
      "create project",
      () => V.createProject(T, { name: "web", framework: "nextjs", gitRepository: { type: "github", repo: "acme/web" } }),
      "POST",
      "/v9/projects",
      AUTH_JSON,
      '{"name":"web","framework":"nextjs","gitRepository":{"type":"github","repo":"acme/web"}}',
    ],
    [
      "add env",
      () => V.addProjectEnv(T, "prj_1", { type: "plain", target: ["preview"], value: "v", key: "K" }),
      "POST",
      "/v9/projects/prj_1/env",
      AUTH_JSON,
      '{"key":"K","value":"v","target":["preview"],"type":"plain"}',
    ],
    ["delete env", () => V.deleteProjectEnv(T, "prj_1", "env_1"), "DELETE", "/v9/projects/prj_1/env/env_1", AUTH, undefined],
  ])("%s", async (_name, call, method, path, headers, body) => {
    recorder.answer(200, path === "/v9/projects/prj_1" ? projectGet : {});
    await call().catch(() => undefined);
    expect(recorder.requests).toHaveLength(1);
    expect(recorder.last).toMatchObject({ method, url: BASE + path, headers, body });
  });
});

describe("VercelClient errors", () => {
  const body300 = "x".repeat(300);
  it.each([
    { status: 404, body: "", message: "Vercel 404: Not Found" },
    { status: 403, body: '{"error":{"code":"forbidden","message":"Not authorized"}}', message: 'Vercel 403: Forbidden — {"error":{"code":"forbidden","message":"Not authorized"}}' },
    { status: 500, body: body300, message: `Vercel 500: Internal Server Error — ${"x".repeat(200)}` },
    { status: 429, body: "", message: "Vercel 429: Too Many Requests" },
  ])("read answered $status", async ({ status, body, message }) => {
    recorder.answer(status, body);
    await expect(V.listDeployments(T)).rejects.toThrow(new Error(message));
  });

  it.each([
    { body: "name taken", message: "Vercel create project 409: name taken" },
    { body: "", message: "Vercel create project 409: " },
    { body: body300, message: `Vercel create project 409: ${"x".repeat(200)}` },
  ])("create project answered 409 with $body.length characters", async ({ body, message }) => {
    recorder.answer(409, body);
    await expect(V.createProject(T, { name: "web" })).rejects.toThrow(new Error(message));
  });

  it.each([
    ["redeploy", () => V.redeployDeployment(T, "d")],
    ["cancel", () => V.cancelDeployment(T, "d")],
    ["add env", () => V.addProjectEnv(T, "p", { key: "K", value: "v", target: ["production"], type: "plain" })],
    ["delete env", () => V.deleteProjectEnv(T, "p", "e")],
  ])("%s answered 403 completes without error", async (_name, call) => {
    recorder.answer(403, "nope");
    await expect(call()).resolves.toBeUndefined();
  });

  it("getProject without a project raises the not-found text with the id quoted", async () => {
    recorder.answer(200, { other: 1 });
    await expect(V.getProject(T, "prj_9")).rejects.toThrow(new Error('Vercel project "prj_9" not found in response'));
  });

  it("a 2xx answer that is not JSON fails with the decoder's error", async () => {
    recorder.answer(200, "<html>");
    await expect(V.listProjects(T)).rejects.toThrow(SyntaxError);
  });
});

describe("VercelClient decoding", () => {
  it("unwraps lists and yields an empty list when the field is missing", async () => {
    recorder.answer(200, {});
    expect(await V.listDeployments(T)).toEqual([]);
    expect(await V.listTeams(T)).toEqual([]);
    expect(await V.listDeploymentEvents(T, "d")).toEqual([]);
  });

  it("reads list deployments with `ready` as their ready time", async () => {
    recorder.answer(200, deploymentsList);
    const [first] = await V.listDeployments(T);
    expect(first).toMatchObject({ uid: "dpl_2euZBFqxYdDMDG1jTrHFnNZ2eUVa", readyState: "READY", readyAt: 1609492210000 });
  });

  it("keeps the whole page document and its deployments", async () => {
    recorder.answer(200, deploymentsList);
    const page = await V.listDeploymentsPage(T);
    expect(page.pagination).toEqual(deploymentsList.pagination);
    expect(page.deployments).toHaveLength(deploymentsList.deployments.length);
  });

  it.each([
    ["wrapped", { deployment: { uid: "dpl_w", readyAt: 5, createdAt: 1 } }, { uid: "dpl_w", readyAt: 5 }],
    ["bare, as documented", deploymentGet, { uid: deploymentGet.id, readyAt: deploymentGet.ready, version: 2, plan: "pro" }],
  ])("getDeployment accepts the %s document", async (_form, doc, expected) => {
    recorder.answer(200, doc);
    expect(await V.getDeployment(T, "d")).toMatchObject(expected);
  });

  it.each([
    ["wrapped", { project: { name: "web", latestDeployments: [{ uid: "dpl_1" }] } }, { name: "web" }],
    ["bare, as documented", projectGet, { name: "docs", framework: "nextjs", nodeVersion: "22.x" }],
  ])("getProject accepts the %s document", async (_form, doc, expected) => {
    recorder.answer(200, doc);
    const project = await V.getProject(T, "p");
    expect(project).toMatchObject(expected);
    expect(project.latestDeployments?.[0].uid).toMatch(/^dpl_/);
  });

  it("reads build events from the documented bare list, taking the level for log lines", async () => {
    recorder.answer(200, events);
    const read = await V.listDeploymentEvents(T, "d");
    expect(read.map((e) => [e.type, e.text.slice(0, 12)])).toEqual([
      ["stdout", "Cloning gith"],
      ["stdout", 'Running "npm'],
      ["error", "Error: Comma"],
    ]);
  });

  it.each([
    ["a JSON document", JSON.stringify({ logs: runtimeLogs })],
    ["one object per line", runtimeLogs.map((l) => JSON.stringify(l)).join("\n") + "\n"],
  ])("reads runtime logs sent as %s", async (_form, body) => {
    recorder.answer(200, body);
    const logs = await V.listDeploymentLogs(T, "d");
    expect(logs[1]).toMatchObject({
      id: "5d8e0a1c-0002",
      timestamp: 1744583401456,
      statusCode: 500,
      message: "Error: connect ECONNREFUSED 127.0.0.1:5432",
    });
  });

  it.each([
    ["an empty body", ""],
    ["a stream of no lines", "\n"],
  ])("reads runtime logs sent as %s as no entries", async (_form, body) => {
    recorder.answer(200, body);
    expect(await V.listDeploymentLogs(T, "d")).toEqual([]);
  });

  it("normalizes an env target given as one text to a list", async () => {
    recorder.answer(200, projectEnv);
    expect((await V.listProjectEnv(T, "p")).map((e) => [e.key, e.target])).toEqual([
      ["DATABASE_URL", ["production", "preview"]],
      ["NEXT_PUBLIC_API_URL", ["development"]],
    ]);
  });

  it("reads webhooks and git namespaces answered as bare lists", async () => {
    recorder.answer(200, webhooks);
    expect((await V.listProjectWebhooks(T, "p")).map((w) => w.url)).toEqual(["https://my-webhook.com", "https://hooks.example.com/vercel"]);
    recorder.answer(200, gitNamespaces);
    expect((await V.listGitNamespaces(T)).map((n) => n.provider)).toEqual(["github", "gitlab"]);
  });

  it("reads a repository owner given as an object", async () => {
    recorder.answer(200, gitRepos);
    expect((await V.listGitRepos(T, 1234567)).map((r) => `${r.owner}/${r.name}`)).toEqual(["johndoe/docs", "johndoe/blog"]);
  });
});
