// @vitest-environment node
// The mock providers answered through the real clients and a real rate limiter over node's fetch.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startMockProviders, type MockProviders } from "../../../tools/mock-providers/server.mjs";
import { resetAppStore, useAppStore } from "../core/appStore";
import { GithubClient } from "./githubClient";
import { KoyebClient, canCancelKoyebDeployment, canResumeKoyebService } from "./koyebClient";
import { RenderClient, canCancelRenderDeploy } from "./renderClient";
import { ResendClient, startOfDay } from "./resendClient";
import { VercelClient } from "./vercelClient";

const live = vi.hoisted(() => ({ origins: {} as Record<string, string> }));

vi.mock("./origins", () => ({
  get VERCEL_API() {
    return live.origins.vercel;
  },
  get RENDER_API() {
    return `${live.origins.render}/v1`;
  },
  get RESEND_API() {
    return live.origins.resend;
  },
  get KOYEB_API() {
    return `${live.origins.koyeb}/v1`;
  },
  get GITHUB_API() {
    return live.origins.github;
  },
}));

vi.mock("./rateLimitedFetch", async (importOriginal) => {
  const real = await importOriginal<typeof import("./rateLimitedFetch")>();
  const noProxy = () => Promise.reject(new Error("no host bridge in this test"));
  return { ...real, rateLimitedFetch: real.createRateLimitedFetch(noProxy, (url, options) => fetch(url, options)) };
});

let mocks: MockProviders;
const T = "demo-token";

async function scenario(provider: keyof MockProviders["origins"], body: object) {
  const response = await fetch(`${mocks.origins[provider]}/__mock/scenario`, { method: "POST", body: JSON.stringify(body) });
  expect(response.status).toBe(200);
}

beforeAll(async () => {
  mocks = await startMockProviders({ ports: { vercel: 0, render: 0, resend: 0, koyeb: 0, github: 0 } });
  live.origins = mocks.origins;
});
afterAll(() => mocks.close());
beforeEach(async () => {
  await Promise.all(Object.values(mocks.origins).map((origin) => fetch(`${origin}/__mock/reset`, { method: "POST" })));
});

describe("mock providers through the real clients", () => {
  it("Vercel: pages of deployments, detail, logs, and a redeploy that shows up in the list", async () => {
    const first = await VercelClient.listDeploymentsPage(T);
    expect(first.deployments).toHaveLength(20);
    const second = await VercelClient.listDeploymentsPage(T, first.pagination!.next!);
    expect(second.deployments.length).toBeGreaterThan(0);
    expect(second.pagination?.next).toBeNull();
    expect(new Set(first.deployments.map((d) => d.readyState))).toEqual(new Set(["READY", "ERROR", "BUILDING", "QUEUED", "CANCELED"]));
    expect(first.deployments.find((d) => d.readyState === "QUEUED")?.url).toBeNull();
    expect(first.deployments.some((d) => d.meta && d.meta.githubCommitMessage === undefined)).toBe(true);

    const ready = first.deployments.find((d) => d.readyState === "READY")!;
    expect(await VercelClient.getDeployment(T, ready.uid)).toMatchObject({ uid: ready.uid, readyAt: ready.readyAt, projectId: ready.projectId });
    expect((await VercelClient.listDeploymentLogs(T, ready.uid, ready.projectId)).some((l) => l.statusCode === 500)).toBe(true);
    expect((await VercelClient.listDeploymentEvents(T, ready.uid)).map((e) => e.type)).toEqual(expect.arrayContaining(["command", "warning"]));

    const preview = first.deployments.find((d) => d.readyState === "READY" && d.target === null)!;
    await VercelClient.redeployDeployment(T, preview);
    expect((await VercelClient.listDeployments(T))[0]).toMatchObject({ name: preview.name, readyState: "BUILDING", target: null });
    await expect(VercelClient.cancelDeployment(T, ready.uid)).rejects.toThrow("Vercel 400: Bad Request — The deployment can no longer be canceled.");

    await scenario("vercel", { scenario: "unauthorized", times: 1 });
    await expect(VercelClient.listTeams(T)).rejects.toThrow(/^Vercel 403: Forbidden — Not authorized$/);
    await expect(VercelClient.listTeams({ token: T, teamId: "team_unknown" })).rejects.toThrow(/^Vercel 403: .*permission to access this team/);
    expect((await VercelClient.listTeams({ token: T, teamId: "team_acme00000000000001" })).map((t) => t.name)).toEqual(["Acme", "side-project"]);
  });

  it("Vercel: projects over several pages, env vars, and the writes the provider refuses", async () => {
    for (let i = 0; i < 100; i++) await VercelClient.createProject(T, { name: `extra-${i}`, framework: "other" });
    const list = await VercelClient.listProjects(T);
    expect([list.projects.length, new Set(list.projects.map((p) => p.id)).size, list.capped]).toEqual([104, 104, false]);
    await expect(VercelClient.createProject(T, { name: "x", gitRepository: { type: "github", repo: "[object Object]/x" } })).rejects.toThrow(
      /^Vercel create project 400: .*owner\/name/,
    );

    const [project] = list.projects.filter((p) => p.name === "acme-web");
    const env = await VercelClient.listProjectEnv(T, project.id);
    expect(env.map((e) => e.type)).toEqual(["encrypted", "plain", "plain", "sensitive", "system"]);
    expect(env.find((e) => e.type === "system")?.id).toBeUndefined();
    const variable = { key: "API_BASE", value: "https://example.test", target: ["preview"] as ["preview"], type: "plain" as const };
    await VercelClient.addProjectEnv(T, project.id, variable);
    await expect(VercelClient.addProjectEnv(T, project.id, variable)).rejects.toThrow(/^Vercel add env 201: API_BASE: .*already exists/);
    const added = (await VercelClient.listProjectEnv(T, project.id)).find((e) => e.key === "API_BASE")!;
    await VercelClient.deleteProjectEnv(T, project.id, added.id);
    await expect(VercelClient.deleteProjectEnv(T, project.id, added.id)).rejects.toThrow(/^Vercel 404/);

    const [github] = await VercelClient.listGitNamespaces(T);
    expect((await VercelClient.listGitRepos(T, github.id, github.provider)).map((r) => `${r.owner}/${r.name}`)).toContain("acme/docs");
    expect((await VercelClient.getProject(T, project.id)).link).toEqual({ org: "acme", repo: "acme-web" });
  }, 30_000); // a hundred real requests to the mock: more than the default allows on a busy machine

  it("Render: services with a suspended one, env vars over two pages, a queued deploy, a refused create", async () => {
    const services = (await RenderClient.listServices(T)).items;
    expect(services.some((s) => s.suspended === "suspended")).toBe(true);
    const running = services.find((s) => s.suspended !== "suspended" && s.type === "web_service")!;
    expect(running).toMatchObject({ numInstances: expect.any(Number), healthCheckPath: "/healthz", serviceDetails: { branch: "main" } });
    await RenderClient.suspendService(T, running.id);
    expect((await RenderClient.getService(T, running.id)).suspended).toBe("suspended");

    const env = await RenderClient.listEnvVars(T, running.id);
    expect([env.items.length, env.more, env.items.map((e) => e.key)]).toEqual([122, false, expect.arrayContaining(["DATABASE_URL", "FEATURE_120"])]);

    const deploys = await RenderClient.listDeploys(T, running.id);
    expect(deploys.every((d) => d.serviceId === running.id)).toBe(true);
    expect(await RenderClient.triggerDeploy(T, running.id)).toBeNull();
    const [queued] = await RenderClient.listDeploys(T, running.id);
    expect([queued.status, canCancelRenderDeploy(queued)]).toEqual(["queued", true]);
    await RenderClient.cancelDeploy(T, running.id, queued.id);
    expect((await RenderClient.listDeploys(T, running.id))[0].state).toBe("canceled");
    expect(services.length).toBeGreaterThan(0);

    const failing = services.find((s) => s.name === "checkout-api")!;
    expect((await RenderClient.listDeploys(T, failing.id))[0].state).toBe("deploy_failed");

    const owner = await RenderClient.getOwner(T);
    const form = { type: "web_service", name: "api", ownerId: owner.id, repo: "https://github.com/acme/api", branch: "main", plan: "starter", region: "oregon", runtime: "node" };
    await expect(RenderClient.createService(T, form)).rejects.toThrow(/^Render create service 400: envSpecificDetails\.buildCommand and startCommand are required$/);
    const created = await RenderClient.createService(T, { ...form, buildCommand: "npm ci", startCommand: "npm start" });
    expect((await RenderClient.listServices(T)).items.map((s) => s.id)).toContain(created.serviceId);
  });

  it("Resend: today's e-mails over several pages, bounced mail, segments, and an empty account", async () => {
    const first = await ResendClient.listEmails(T);
    expect(first.items.length).toBeGreaterThanOrEqual(20);
    expect(first.items.some((e) => e.last_event === "bounced")).toBe(true);
    const midnight = startOfDay(Date.now());
    const raw = async (query: string) =>
      ((await (await fetch(`${mocks.origins.resend}/emails?${query}`, { headers: { Authorization: `Bearer ${T}` } })).json()) as { data: Array<{ id: string; created_at: string }> }).data;
    const page1 = await raw("limit=100");
    const everything = [...page1, ...(await raw(`limit=100&after=${page1[99].id}`))];
    const ofToday = (list: Array<{ created_at: string }>) => list.filter((e) => Date.parse(e.created_at) >= midnight).length;
    expect(everything).toHaveLength(160);
    expect(ofToday(first.items)).toBe(ofToday(everything));
    expect((await ResendClient.listAudiences(T)).items.map((a) => a.name)).toEqual(["Registered Users", "Newsletter"]);
    await scenario("resend", { scenario: "empty" });
    expect(await ResendClient.listDomains(T)).toEqual([]);
  });

  it("Koyeb: paused and degraded services, detail from the active deployment, cancel and secrets", async () => {
    const services = (await KoyebClient.listServices(T)).items;
    expect(services.map((s) => s.status)).toEqual(expect.arrayContaining(["HEALTHY", "DEGRADED", "UNHEALTHY", "PAUSED"]));
    const pausedService = services.find((s) => s.status === "PAUSED")!;
    expect(canResumeKoyebService(pausedService)).toBe(true);
    await KoyebClient.resumeService(T, pausedService.id);
    expect((await KoyebClient.getService(T, pausedService.id))?.state).toBe("PROVISIONING");

    const detail = await KoyebClient.getService(T, services[0].id);
    expect(detail).toMatchObject({ port: expect.any(Number), scalings: { min: 1, max: expect.any(Number) }, regions: expect.arrayContaining(["fra"]) });
    expect((await KoyebClient.listRegions(T)).items.map((r) => r.slug)).toContain("fra");
    const [app] = (await KoyebClient.listApps(T)).items;
    expect((await KoyebClient.listDomains(T, app.id)).items.map((d) => d.app_id)).toEqual([app.id]);

    const all = await KoyebClient.listDeployments(T);
    expect(all.every((d) => d.metadata.git.sha?.length === 40)).toBe(true);
    expect(all.filter((d) => d.state === "HEALTHY").every((d) => d.ended_at !== undefined)).toBe(true);
    const starting = all.find(canCancelKoyebDeployment)!;
    await KoyebClient.cancelDeployment(T, starting.id);
    expect((await KoyebClient.listDeployments(T)).find((d) => d.id === starting.id)?.state).toBe("CANCELED");
    await expect(KoyebClient.cancelDeployment(T, starting.id)).rejects.toThrow(/^Koyeb cancel deployment error 400: Deployment in status CANCELED cannot be canceled$/);

    const secret = await KoyebClient.createSecret(T, { name: "NEW_ONE", value: "v" });
    expect(secret?.type).toBe("SIMPLE");
    await KoyebClient.deleteSecret(T, secret!.id);
    expect((await KoyebClient.listSecrets(T)).items.map((s) => s.name)).not.toContain("NEW_ONE");
    await expect(KoyebClient.createApp(T, { name: "X" })).rejects.toThrow(/^Koyeb create app 400: Validation error \(name: /);
  });

  it("GitHub: user, repositories and branches; a limit answered 403 is waited out and resent once", async () => {
    resetAppStore();
    useAppStore.getState().setToken("github", "ghp_demo");
    const user = await GithubClient.getUser();
    const repos = await GithubClient.listRepos();
    expect(user.public_repos + (user.total_private_repos ?? 0)).toBe(repos.items.length);
    expect(repos.more).toBe(false);
    await scenario("github", { scenario: "rate-limited-retry-after", retryAfter: 0, times: 1 });
    expect((await GithubClient.listBranches(repos.items[0].full_name)).items.map((b) => b.name)).toContain("main");
    await scenario("github", { scenario: "rate-limited-retry-after", retryAfter: 0, times: 2 });
    await expect(GithubClient.getUser()).rejects.toThrow(/^GitHub API error: 429 /);
    await scenario("github", { scenario: "malformed", times: 1 });
    await expect(GithubClient.getUser()).rejects.toThrow(SyntaxError);
  });

  it("control endpoint: validates scenarios, counts `times`, and sets health answers", async () => {
    const post = (path: string, body: object) => fetch(`${mocks.origins.koyeb}${path}`, { method: "POST", body: JSON.stringify(body) });
    expect((await post("/__mock/scenario", { scenario: "nonsense" })).status).toBe(400);
    expect((await post("/__mock/scenario", { scenario: "server-error", times: 0 })).status).toBe(400);

    await scenario("koyeb", { scenario: "server-error", times: 2 });
    const outcomes = [];
    for (let i = 0; i < 3; i++) outcomes.push(await KoyebClient.listApps(T).then(() => "ok", (e: Error) => e.message));
    expect(outcomes).toEqual(["Koyeb apps error: 500", "Koyeb apps error: 500", "ok"]);

    const bare = await fetch(`${mocks.origins.koyeb}/v1/apps`);
    expect([bare.status, ((await bare.json()) as { code: string }).code]).toEqual([401, "authentication_error"]);

    expect((await post("/__mock/health", { name: "api", status: 502, latencyMs: 5 })).status).toBe(200);
    expect((await fetch(mocks.healthUrl("api"))).status).toBe(502);
    expect((await fetch(mocks.healthUrl("checkout-api"))).status).toBe(503);
    expect((await fetch(mocks.healthUrl("anything-else"))).status).toBe(200);
  });

  it("control endpoint: fills a long list that the clients read page after page", async () => {
    const fill = (provider: keyof MockProviders["origins"], count: unknown) =>
      fetch(`${mocks.origins[provider]}/__mock/fill`, { method: "POST", body: JSON.stringify({ count }) });
    expect((await fill("koyeb", 5)).status).toBe(400);
    for (const count of [-1, 1.5, "3", 10_001]) expect((await fill("vercel", count)).status).toBe(400);

    expect((await fill("vercel", 45)).status).toBe(200);
    const sizes = [];
    for (let until: number | undefined, more = true; more; ) {
      const page = await VercelClient.listDeploymentsPage(T, until);
      sizes.push(page.deployments.length);
      until = page.pagination?.next ?? undefined;
      more = until !== undefined;
    }
    expect(sizes).toEqual([20, 20, 5]);

    // A busy day: every e-mail is of today, so the client reads on to the last page.
    expect((await fill("resend", 250)).status).toBe(200);
    expect((await ResendClient.listEmails(T)).items).toHaveLength(250);
  });
});
