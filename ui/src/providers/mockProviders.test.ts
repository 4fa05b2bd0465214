// @vitest-environment node
// The mock providers answered through the real clients and a real rate limiter over node's fetch,
// and read off a raw socket where the framing of an answer is what is tested.
import { once } from "node:events";
import { connect } from "node:net";
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { MockProviders } from "../../../tools/mock-providers/server.mjs";
import { startLiveMocks } from "./testing/liveMocks";
import { resetAppStore, useAppStore } from "../core/appStore";
import { GithubClient } from "./github/client";
import { KoyebClient, canCancelKoyebDeployment, canResumeKoyebService } from "./koyeb/client";
import { RenderClient, canCancelRenderDeploy } from "./render/client";
import { ResendClient } from "./resend/client";
import { startOfLocalDay } from "../core/localDay";
import { VercelClient } from "./vercel/client";

vi.mock("./origins", async () => (await import("./testing/liveMocks")).liveOrigins());
vi.mock("./rateLimitedFetch", async (importOriginal) => (await import("./testing/liveMocks")).overNodeFetch(await importOriginal()));

let mocks: MockProviders;
const T = "demo-token";
type Provider = keyof MockProviders["origins"];

async function scenario(provider: Provider, body: object) {
  const response = await fetch(`${mocks.origins[provider]}/__mock/scenario`, { method: "POST", body: JSON.stringify(body) });
  expect(response.status).toBe(200);
}

beforeAll(async () => {
  mocks = await startLiveMocks();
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
    expect(new Set(first.deployments.map((d) => d.readyState))).toEqual(new Set(["READY", "ERROR", "BUILDING", "INITIALIZING", "QUEUED", "CANCELED"]));
    expect(second.deployments.map((d) => d.readyState)).toEqual(expect.arrayContaining(["BLOCKED", "DELETED"]));
    expect(first.deployments.some((d) => d.inspectorUrl === null)).toBe(true);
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

    // The user has no name: the description allows null.
    expect(await VercelClient.getUser(T)).toEqual({ name: undefined, username: "jdoe", email: "jane@acme.dev" });

    await scenario("vercel", { scenario: "unauthorized", times: 1 });
    await expect(VercelClient.listTeams(T)).rejects.toThrow(/^Vercel 403: Forbidden — Not authorized$/);
    await expect(VercelClient.listDeployments({ token: T, teamId: "team_unknown" })).rejects.toThrow(/^Vercel 403: .*permission to access this team/);
    expect(await VercelClient.listDeployments({ token: T, teamId: "team_acme00000000000001" })).toHaveLength(20);
    // The teams are the token's own: a chosen team does not narrow them.
    expect((await VercelClient.listTeams({ token: T, teamId: "team_unknown" })).map((t) => t.name)).toEqual(["Acme", "side-project"]);
  });

  it("Vercel: projects over several pages, env vars, and the writes the provider refuses", async () => {
    for (let i = 0; i < 100; i++) await VercelClient.createProject(T, { name: `extra-${i}`, framework: "other" });
    const list = await VercelClient.listProjects(T);
    expect([list.projects.length, new Set(list.projects.map((p) => p.id)).size, list.capped]).toEqual([104, 104, false]);
    const firstPage = (await (await fetch(`${mocks.origins.vercel}/v10/projects?limit=100`, { headers: { Authorization: `Bearer ${T}` } })).json()) as {
      pagination: { next: unknown };
    };
    expect(typeof firstPage.pagination.next).toBe("number");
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

    const [github, gitlab] = await VercelClient.listGitNamespaces(T);
    expect((await VercelClient.listGitRepos(T, github.id, github.provider)).map((r) => `${r.owner}/${r.name}`)).toContain("acme/docs");
    expect((await VercelClient.listGitRepos(T, gitlab.id, gitlab.provider)).map((r) => typeof r.id)).toEqual(["string"]);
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

    const cron = { ...form, type: "cron_job", name: "sync", buildCommand: "npm ci", startCommand: "node sync.js" };
    await expect(RenderClient.createService(T, cron)).rejects.toThrow(/^Render create service 400: serviceDetails\.schedule is required for cron jobs$/);
    await expect(RenderClient.createService(T, { ...cron, schedule: "0 3 * *" })).rejects.toThrow(/five fields$/);
    const job = await RenderClient.createService(T, { ...cron, schedule: "*/30 * * * *" });
    expect((await RenderClient.getService(T, job.serviceId!)).type).toBe("cron_job");
  });

  it("Render: each service's details are those of its type", async () => {
    const raw = (await (await fetch(`${mocks.origins.render}/v1/services?limit=100`, { headers: { Authorization: `Bearer ${T}` } })).json()) as Array<{
      service: { type: string; serviceDetails: Record<string, unknown> };
    }>;
    const keysOf = (type: string) => Object.keys(raw.find((w) => w.service.type === type)!.service.serviceDetails).sort();
    expect(keysOf("static_site")).toEqual(["buildCommand", "publishPath", "url"]);
    expect(keysOf("cron_job")).toEqual(["env", "envSpecificDetails", "plan", "region", "runtime", "schedule"]);
    expect(keysOf("background_worker")).toEqual(["env", "envSpecificDetails", "numInstances", "plan", "region", "runtime"]);
    expect(keysOf("web_service")).toEqual(expect.arrayContaining(["healthCheckPath", "numInstances", "url"]));
    const services = (await RenderClient.listServices(T)).items;
    const byType = (type: string) => services.find((s) => s.type === type)!;
    expect([byType("static_site").numInstances, byType("cron_job").numInstances, byType("cron_job").healthCheckPath]).toEqual([undefined, undefined, undefined]);
  });

  it("Resend: today's e-mails over several pages, bounced mail, segments, and an empty account", async () => {
    const first = await ResendClient.listEmails(T);
    expect(first.items.length).toBeGreaterThanOrEqual(20);
    expect(first.items.some((e) => e.last_event === "bounced")).toBe(true);
    const midnight = startOfLocalDay(Date.now());
    const raw = async (query: string) =>
      ((await (await fetch(`${mocks.origins.resend}/emails?${query}`, { headers: { Authorization: `Bearer ${T}` } })).json()) as { data: Array<Record<"id" | "created_at" | "last_event", string> & Record<"cc" | "bcc" | "reply_to", unknown>> }).data;
    const page1 = await raw("limit=100");
    const everything = [...page1, ...(await raw(`limit=100&after=${page1[99].id}`))];
    const ofToday = (list: Array<{ created_at: string }>) => list.filter((e) => Date.parse(e.created_at) >= midnight).length;
    expect(everything).toHaveLength(160);
    expect(ofToday(first.items)).toBe(ofToday(everything));
    expect((await ResendClient.listAudiences(T)).items.map((a) => a.name)).toEqual(["Registered Users", "Newsletter"]);
    // Copies and replies are lists, as described; every documented last event occurs.
    expect(page1.every((e) => [e.cc, e.bcc, e.reply_to].every(Array.isArray))).toBe(true);
    expect(new Set(page1.map((e) => e.last_event))).toEqual(
      new Set(["bounced", "canceled", "clicked", "complained", "delivered", "delivery_delayed", "failed", "opened", "queued", "scheduled", "sent", "suppressed"]),
    );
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
    expect(user.name).toBeUndefined();
    const repos = await GithubClient.listRepos();
    expect(user.public_repos + (user.total_private_repos ?? 0)).toBe(repos.items.length);
    expect(repos.more).toBe(false);
    await scenario("github", { scenario: "rate-limited-retry-after", retryAfter: 0, times: 1 });
    expect((await GithubClient.listBranches(repos.items[0].full_name)).items.map((b) => b.name)).toContain("main");
    await scenario("github", { scenario: "rate-limited-retry-after", retryAfter: 0, times: 2 });
    await expect(GithubClient.getUser()).rejects.toThrow(/^GitHub API error: 429 /);
    await scenario("github", { scenario: "malformed", times: 1 });
    await expect(GithubClient.getUser()).rejects.toMatchObject({ failure: { kind: "malformed" } });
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
    const fill = (provider: Provider, count: unknown) =>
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
    const day = (await ResendClient.listEmails(T)).items;
    expect(day).toHaveLength(250);

    // The newer part of each list, as a poll asks for it.
    expect((await ResendClient.listEmailsBefore(T, day[3].id))?.map((e) => e.id)).toEqual(day.slice(0, 3).map((e) => e.id));
    expect(await ResendClient.listEmailsBefore(T, day[150].id)).toBeUndefined();
    const newest = (await VercelClient.listDeploymentsPage(T)).deployments;
    const since = await VercelClient.listDeploymentsPage(T, undefined, { since: newest[2].createdAt, limit: 100 });
    expect(since.deployments.map((d) => d.uid)).toEqual(newest.slice(0, 2).map((d) => d.uid));
    expect(since.pagination?.next).toBeNull();
  });
});

/** One answer as it came off the socket: its head, its body, and how the body was framed. */
interface RawAnswer {
  status: number;
  headers: Record<string, string>;
  /** The sizes of a chunked body's chunks; null for any other framing. */
  chunks: number[] | null;
  /** The bytes between the head and the next answer, framing included. */
  framed: string;
  body: string;
}

/** Reads one answer from the start of `bytes` by its own framing, or null while it is incomplete. */
function parseAnswer(bytes: Buffer): { answer: RawAnswer; used: number } | null {
  const headEnd = bytes.indexOf("\r\n\r\n");
  if (headEnd < 0) return null;
  const [statusLine, ...lines] = bytes.subarray(0, headEnd).toString("latin1").split("\r\n");
  const headers = Object.fromEntries(lines.map((line) => [line.slice(0, line.indexOf(":")).toLowerCase(), line.slice(line.indexOf(":") + 1).trim()]));
  const status = Number(statusLine.split(" ")[1]);
  const start = headEnd + 4;
  const done = (end: number, body: Buffer, chunks: number[] | null) => ({
    answer: { status, headers, chunks, framed: bytes.subarray(start, end).toString("latin1"), body: body.toString("utf8") },
    used: end,
  });
  if (status === 204 || status === 304) return done(start, Buffer.alloc(0), null);
  if (headers["transfer-encoding"] === "chunked") {
    const pieces: Buffer[] = [];
    for (let at = start; ; ) {
      const lineEnd = bytes.indexOf("\r\n", at);
      if (lineEnd < 0) return null;
      const size = Number.parseInt(bytes.subarray(at, lineEnd).toString("latin1"), 16);
      const next = lineEnd + 2 + size + 2;
      if (bytes.length < next) return null;
      if (size === 0) return done(next, Buffer.concat(pieces), pieces.map((piece) => piece.length));
      pieces.push(bytes.subarray(lineEnd + 2, lineEnd + 2 + size));
      at = next;
    }
  }
  const length = Number(headers["content-length"]);
  if (!Number.isInteger(length)) throw new Error(`a ${status} framed by neither a length nor chunks`);
  return bytes.length < start + length ? null : done(start + length, bytes.subarray(start, start + length), null);
}

/** A raw connection to one origin that sends a request at a time and reads its answer. */
async function rawConnection(origin: string) {
  const { hostname, port } = new URL(origin);
  const socket = connect(Number(port), hostname);
  await once(socket, "connect");
  const ended = once(socket, "close");
  let received = Buffer.alloc(0);
  let closed = false;
  let wake = () => {};
  socket.on("data", (data: Buffer) => {
    received = Buffer.concat([received, data]);
    wake();
  });
  socket.on("close", () => {
    closed = true;
    wake();
  });
  const answer = async (): Promise<RawAnswer> => {
    for (;;) {
      const parsed = parseAnswer(received);
      if (parsed) {
        received = received.subarray(parsed.used);
        return parsed.answer;
      }
      if (closed) throw new Error(`the connection closed inside an answer: ${JSON.stringify(received.toString("latin1"))}`);
      await new Promise<void>((resolve) => (wake = resolve));
    }
  };
  return {
    ask(method: string, path: string, body?: string, headers: Record<string, string> = {}) {
      const length = body === undefined ? "" : `Content-Length: ${Buffer.byteLength(body)}\r\n`;
      const more = Object.entries(headers).map(([name, value]) => `${name}: ${value}\r\n`).join("");
      socket.write(`${method} ${path} HTTP/1.1\r\nHost: ${hostname}\r\nAuthorization: Bearer ${T}\r\n${more}${length}\r\n${body ?? ""}`);
      return answer();
    },
    /** Settles once the server has closed the connection. */
    ended,
    /** Bytes that came after the last answer read. */
    rest: () => received.length,
    close: () => socket.destroy(),
  };
}

async function renderServiceId(): Promise<string> {
  const response = await fetch(`${mocks.origins.render}/v1/services`, { headers: { Authorization: `Bearer ${T}` } });
  return ((await response.json()) as Array<{ service: { id: string } }>)[0].service.id;
}

const post = (provider: Provider, path: string, body: object) => fetch(`${mocks.origins[provider]}${path}`, { method: "POST", body: JSON.stringify(body) });

interface FramingCase {
  provider: Provider;
  prepare?: () => Promise<unknown>;
  request: (serviceId: string) => [method: string, path: string, body?: string];
  status: number;
  /** What the head says of the body: its length, chunked, or nothing at all. */
  head: { "content-length"?: string; "transfer-encoding"?: string };
  /** The framed bytes exactly, where they are short enough to say. */
  framed?: string;
  /** At least this many chunks, where the body is long. */
  minChunks?: number;
  /** What the body must hold once put together. */
  holds?: (doc: unknown) => void;
  /** Whether the connection is left open for the next request. */
  keptAlive: boolean;
}

const FRAMING: Array<[string, FramingCase]> = [
  [
    "Render's queued deploy: a chunked body that ends at once",
    { provider: "render", request: (id) => ["POST", `/v1/services/${id}/deploys`, "{}"], status: 202, head: { "transfer-encoding": "chunked" }, framed: "0\r\n\r\n", keptAlive: true },
  ],
  [
    "Render's resume: an empty body of length 0",
    { provider: "render", request: (id) => ["POST", `/v1/services/${id}/resume`], status: 202, head: { "content-length": "0" }, framed: "", keptAlive: true },
  ],
  [
    "a health endpoint's 204: no body and no framing header",
    {
      provider: "render",
      prepare: () => post("render", "/__mock/health", { name: "ping", status: 204, latencyMs: 0 }),
      request: () => ["GET", "/__health/ping"],
      status: 204,
      head: {},
      framed: "",
      keptAlive: true,
    },
  ],
  [
    "Koyeb's apps: one sized body",
    { provider: "koyeb", request: () => ["GET", "/v1/apps"], status: 200, head: { "content-length": expect.any(String) }, holds: (doc) => expect(doc).toMatchObject({ apps: expect.any(Array), count: 3 }), keptAlive: true },
  ],
  [
    "a filled Vercel account: a page of 100 deployments in many chunks",
    {
      provider: "vercel",
      prepare: () => post("vercel", "/__mock/fill", { count: 150 }),
      request: () => ["GET", "/v7/deployments?limit=100"],
      status: 200,
      head: { "transfer-encoding": "chunked" },
      minChunks: 10,
      holds: (doc) => expect((doc as { deployments: unknown[] }).deployments).toHaveLength(100),
      keptAlive: true,
    },
  ],
  [
    "the connection-close scenario: the answer, then the server closes",
    {
      provider: "koyeb",
      prepare: () => scenario("koyeb", { scenario: "connection-close", times: 1 }),
      request: () => ["GET", "/v1/apps"],
      status: 200,
      head: { "content-length": expect.any(String) },
      keptAlive: false,
    },
  ],
];

describe("answers on the wire", () => {
  it.each(FRAMING)("%s", async (_, c) => {
    await c.prepare?.();
    const connection = await rawConnection(mocks.origins[c.provider]);
    try {
      const [method, path, body] = c.request(c.provider === "render" ? await renderServiceId() : "");
      const answer = await connection.ask(method, path, body);
      expect(answer.status).toBe(c.status);
      expect({ "content-length": answer.headers["content-length"], "transfer-encoding": answer.headers["transfer-encoding"] }).toEqual({
        "content-length": undefined,
        "transfer-encoding": undefined,
        ...c.head,
      });
      if (c.head["content-length"] !== undefined) expect(Number(answer.headers["content-length"])).toBe(Buffer.byteLength(answer.body));
      if (c.framed !== undefined) expect(answer.framed).toBe(c.framed);
      if (c.minChunks !== undefined) expect(answer.chunks!.length).toBeGreaterThanOrEqual(c.minChunks);
      c.holds?.(JSON.parse(answer.body));
      if (c.keptAlive) {
        // The next request on the same connection is answered, and nothing was left over from the first.
        expect(answer.headers.connection).toBe("keep-alive");
        expect((await connection.ask("GET", "/__mock/scenario")).status).toBe(200);
        expect(connection.rest()).toBe(0);
      } else {
        expect(answer.headers.connection).toBe("close");
        await connection.ended;
      }
    } finally {
      connection.close();
    }
  });
});

const counted = async (provider: Provider, method = "GET") => (await fetch(`${mocks.origins[provider]}/__mock/requests`, { method })).json();

describe("second accounts", () => {
  const TEAM = "vcp_mock_team";
  const WORKSPACE = "rnd_mock_initech";

  it("a Vercel team token sees its own team, projects and deployments, and no other team's", async () => {
    const teams = await VercelClient.listTeams(TEAM);
    expect(teams.map((t) => t.name)).toEqual(["Globex"]);
    const access = { token: TEAM, teamId: teams[0].id };
    const projects = (await VercelClient.listProjects(access)).projects.map((p) => p.name).sort();
    expect(projects).toEqual(["globex-api", "globex-store"]);
    const theirs = await VercelClient.listDeployments(access);
    const ours = await VercelClient.listDeployments(T);
    expect(new Set(theirs.map((d) => d.name))).toEqual(new Set(projects));
    expect(theirs.filter((d) => ours.some((o) => o.uid === d.uid))).toEqual([]);
    // The first account's team is not the team token's.
    const acme = (await VercelClient.listTeams(T))[0].id;
    await expect(VercelClient.listDeployments({ token: TEAM, teamId: acme })).rejects.toThrow("403");
    expect((await VercelClient.getUser(TEAM)).username).toBe("mlee");
  });

  it("a second Render key reads another workspace: its owner and its services, none of the first's", async () => {
    expect((await RenderClient.getOwner(WORKSPACE)).name).toBe("Initech");
    expect((await RenderClient.getOwner(T)).name).toBe("Acme");
    const theirs = await RenderClient.listServices(WORKSPACE);
    const ours = await RenderClient.listServices(T);
    expect(theirs.items.map((s) => s.name)).toEqual(["billing-api", "search-indexer"]);
    expect(theirs.items.every((s) => s.ownerId === "tea-initech0000000000")).toBe(true);
    expect(ours.items.map((s) => s.name)).toContain("storefront");
    expect(theirs.items.filter((s) => ours.items.some((o) => o.id === s.id))).toEqual([]);
    expect((await RenderClient.listDeploys(WORKSPACE, theirs.items[0].id, 5)).map((d) => d.status)).toEqual(["live", "deactivated"]);
  });
});

describe("conditional reads and the request counter", () => {
  it("GitHub tags its reads and answers the tag in If-None-Match with a 304 and no body; the counter counts both", async () => {
    await counted("github", "POST");
    const connection = await rawConnection(mocks.origins.github);
    try {
      const first = await connection.ask("GET", "/user/repos");
      const etag = first.headers.etag;
      expect(etag).toMatch(/^W\/"[0-9a-f]+"$/);
      const same = await connection.ask("GET", "/user/repos", undefined, { "If-None-Match": etag });
      expect([same.status, same.framed, same.headers.etag, same.headers["content-length"], same.headers["transfer-encoding"]]).toEqual([304, "", etag, undefined, undefined]);
      const stale = await connection.ask("GET", "/user/repos", undefined, { "If-None-Match": 'W/"0"' });
      expect([stale.status, stale.headers.etag, stale.body]).toEqual([200, etag, first.body]);
      expect(connection.rest()).toBe(0);
    } finally {
      connection.close();
    }
    expect(await counted("github")).toEqual({ requests: 3, notModified: 1 });
    const log = async () => (await (await fetch(`${mocks.origins.github}/__mock/requests/log`)).json()).requests;
    expect(await log()).toEqual(["GET /user/repos", "GET /user/repos", "GET /user/repos"]);
    expect(await counted("github", "POST")).toEqual({ requests: 0, notModified: 0 });
    expect(await log()).toEqual([]);
  });

  it("a provider that documents no ETags sends none and answers If-None-Match in full", async () => {
    const response = await fetch(`${mocks.origins.vercel}/v7/deployments`, { headers: { Authorization: `Bearer ${T}`, "If-None-Match": "*" } });
    expect([response.status, response.headers.get("etag")]).toEqual([200, null]);
  });
});

interface ScenarioCase {
  /** A list the provider answers, and the field holding it (null: the answer is the bare list). */
  path: string;
  list: string | null;
  /** How its limit answer is told apart and where it names the reset: epoch seconds or seconds from now. */
  limitStatus: number;
  remaining: string;
  reset: string;
  unit: "epoch" | "seconds";
  /** Whether the limit answer carries Retry-After even when the scenario asks for none, and when it asks. */
  retryAfter: { unasked: boolean; asked: boolean };
  /** The client call that reads the list. */
  read: () => Promise<unknown>;
}

const SCENARIO_CASES: Array<[Provider, ScenarioCase]> = [
  [
    "vercel",
    { path: "/v7/deployments", list: "deployments", limitStatus: 429, remaining: "x-ratelimit-remaining", reset: "x-ratelimit-reset", unit: "epoch", retryAfter: { unasked: false, asked: true }, read: () => VercelClient.listDeployments(T) },
  ],
  [
    "render",
    { path: "/v1/services", list: null, limitStatus: 429, remaining: "ratelimit-remaining", reset: "ratelimit-reset", unit: "seconds", retryAfter: { unasked: false, asked: true }, read: () => RenderClient.listServices(T) },
  ],
  [
    "resend",
    { path: "/domains", list: "data", limitStatus: 429, remaining: "ratelimit-remaining", reset: "ratelimit-reset", unit: "seconds", retryAfter: { unasked: true, asked: true }, read: () => ResendClient.listDomains(T) },
  ],
  [
    "koyeb",
    { path: "/v1/apps", list: "apps", limitStatus: 429, remaining: "x-ratelimit-remaining", reset: "x-ratelimit-reset", unit: "epoch", retryAfter: { unasked: false, asked: false }, read: () => KoyebClient.listApps(T) },
  ],
  [
    "github",
    { path: "/user/repos", list: null, limitStatus: 403, remaining: "x-ratelimit-remaining", reset: "x-ratelimit-reset", unit: "epoch", retryAfter: { unasked: false, asked: true }, read: () => GithubClient.listRepos() },
  ],
];

const asked = (provider: Provider, path: string) => fetch(`${mocks.origins[provider]}${path}`, { headers: { Authorization: `Bearer ${T}` } });

describe.each(SCENARIO_CASES)("scenarios for %s", (provider, c) => {
  beforeEach(() => {
    resetAppStore();
    useAppStore.getState().setToken("github", "ghp_demo");
  });

  it("rate-limited: the provider's limit answer, its reset `retryAfter` seconds away; normal again after `times`", async () => {
    await scenario(provider, { scenario: "rate-limited", retryAfter: 30, times: 1 });
    const before = Math.floor(Date.now() / 1000);
    const limited = await asked(provider, c.path);
    const after = Math.ceil(Date.now() / 1000);
    expect([limited.status, limited.headers.get(c.remaining), limited.headers.has("retry-after")]).toEqual([c.limitStatus, "0", c.retryAfter.unasked]);
    const reset = Number(limited.headers.get(c.reset));
    if (c.unit === "seconds") expect(reset).toBe(30);
    else expect([reset >= before + 30, reset <= after + 30]).toEqual([true, true]);
    expect((await asked(provider, c.path)).status).toBe(200);
  });

  it("rate-limited-retry-after: Retry-After as the provider sends it; normal again once `ok` is posted", async () => {
    await scenario(provider, { scenario: "rate-limited-retry-after", retryAfter: 7 });
    for (let i = 0; i < 2; i++) {
      const limited = await asked(provider, c.path);
      expect([limited.status, limited.headers.get("retry-after")]).toEqual([c.limitStatus, c.retryAfter.asked ? "7" : null]);
    }
    await scenario(provider, { scenario: "ok" });
    expect((await asked(provider, c.path)).status).toBe(200);
  });

  it("the client waits out a limit whose reset is now and reads the list, not its minute-long back-off", async () => {
    await scenario(provider, { scenario: "rate-limited", retryAfter: 0, times: 1 });
    await expect(c.read()).resolves.toBeDefined();
  });

  it("malformed and wrong-shape: a 200 that is not JSON, and one whose JSON holds no list", async () => {
    await scenario(provider, { scenario: "malformed", times: 1 });
    const malformed = await asked(provider, c.path);
    const text = await malformed.text();
    expect(malformed.status).toBe(200);
    expect(() => JSON.parse(text)).toThrow(SyntaxError);
    await scenario(provider, { scenario: "wrong-shape", times: 1 });
    const wrong = await asked(provider, c.path);
    const doc: unknown = await wrong.json();
    expect([wrong.status, Array.isArray(doc), c.list !== null && c.list in (doc as object)]).toEqual([200, false, false]);
  });
});
