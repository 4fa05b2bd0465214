import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createAlertBook } from "../alerting/alertBook";
import type { NotificationFields, TokenMap } from "../core/appStore";
import { mapOfProviders } from "../core/providers";
import { createRateLimitedFetch, type Transport } from "../providers/rateLimitedFetch";
import { fakeResponse } from "../providers/testing/fakeResponse";
import { measureLatency, probeHeaders, probeHealth, runCheckPass, type PassDeps, type ProbeInit } from "./healthChecker";
import { storedCertificateMemory } from "./checks/certificates";
import type { CheckFacts } from "./checks/checkFacts";
import type { CheckResult } from "./checks/verdict";
import { classifyLatency, edgeStatusFor, type ContentAssertion, type Health } from "./model";
import { nodeFromDescriptor } from "./palette/descriptor";
import { memoryStorage, newEdge, newNode, testStore } from "./testing";
import { findWorkflow } from "./workflowStore";

describe("health classification", () => {
  it.each<[number | null, Health]>([
    [null, "unknown"],
    [-1, "unhealthy"],
    [0, "healthy"],
    [499, "healthy"],
    [500, "degraded"],
    [1499, "degraded"],
    [1500, "unhealthy"],
  ])("%s ms → %s", (latency, health) => expect(classifyLatency(latency)).toBe(health));

  it.each<[Health, Health, Health]>([
    ["healthy", "healthy", "healthy"],
    ["healthy", "unknown", "unknown"],
    ["unknown", "healthy", "unknown"],
    ["unknown", "unknown", "unknown"],
    ["unknown", "degraded", "degraded"],
    ["unhealthy", "unknown", "unhealthy"],
    ["degraded", "healthy", "degraded"],
    ["degraded", "unhealthy", "unhealthy"],
    ["healthy", "unhealthy", "unhealthy"],
    ["unhealthy", "unhealthy", "unhealthy"],
  ])("an edge between %s and %s is %s", (a, b, status) => expect(edgeStatusFor(a, b)).toBe(status));
});

describe("status expectation", () => {
  const range = { min: 200, max: 399 };
  it.each<[string, number, number | null, { min: number; max: number } | undefined, Health]>([
    ["no expectation: a 503 counts by its latency", 120, 503, undefined, "healthy"],
    ["inside the range", 120, 204, range, "healthy"],
    ["the range's ends are inside", 120, 399, range, "healthy"],
    ["above the range", 120, 500, range, "unhealthy"],
    ["below the range", 120, 101, range, "unhealthy"],
    ["inside but slow stays degraded", 700, 200, range, "degraded"],
    ["no answer at all", -1, null, range, "unhealthy"],
    ["a transport that tells no status", 120, null, range, "healthy"],
    ["an inverted range is ignored", 120, 503, { min: 400, max: 200 }, "healthy"],
    ["a range that is not numbers is ignored", 120, 503, { min: "a", max: null } as never, "healthy"],
  ])("%s", (_name, latencyMs, status, expectation, health) => {
    expect(probeHealth({ latencyMs, status }, expectation)).toBe(health);
  });
});

describe("probe headers", () => {
  const tokens: TokenMap = { ...mapOfProviders(""), vercel: "v-tok", render: "r-tok", github: "g-tok" };
  const { vercel, render, github } = __TORVANE_ORIGINS__;
  it.each<[string, string, string, string | undefined]>([
    ["a provider node on its own origin", "vercel", `${vercel}/v9/projects/p`, "Bearer v-tok"],
    ["a provider node on its origin outside the client's base path", "render", `${render}/healthz`, "Bearer r-tok"],
    ["a provider node elsewhere", "vercel", "http://127.0.0.1:9/health", undefined],
    ["a provider node on another provider's origin", "vercel", `${render}/v1/services`, undefined],
    ["a look-alike host", "vercel", `${vercel}.example.org/x`, undefined],
    ["an outside node on a provider origin", "external", `${vercel}/x`, undefined],
    ["a GitHub node", "github", `${github}/zen`, undefined],
    ["a provider without a token", "koyeb", `${__TORVANE_ORIGINS__.koyeb}/v1/apps`, undefined],
    ["an endpoint that does not parse", "vercel", "http://%zz", undefined],
  ])("%s", (_name, provider, url, authorization) => {
    const headers = probeHeaders({ provider: provider as never, healthEndpoint: url }, tokens);
    expect(headers.Authorization).toBe(authorization);
    if (!authorization) expect(headers).toEqual({});
  });
});

/** Probe answers by URL: after a delay, or never (it ignores its signal on purpose). */
function fakeProbe(answers: Record<string, number | "never">) {
  const sent: Array<{ url: string; init: ProbeInit }> = [];
  const send = (url: string, init: ProbeInit) => {
    sent.push({ url, init });
    const answer = answers[url];
    if (answer === "never") return new Promise<never>(() => {});
    if (answer === undefined) return Promise.reject("unreachable");
    return new Promise<void>((resolve) => setTimeout(resolve, answer));
  };
  return { send, sent, answers };
}

function checker(answers: Record<string, number | "never">) {
  const t = testStore();
  const probe = fakeProbe(answers);
  const notes: NotificationFields[] = [];
  const dragging = { now: false };
  const deps: PassDeps = {
    workflows: t.store,
    tokens: () => mapOfProviders(""),
    send: probe.send,
    notify: (fields) => notes.push(fields),
    isDragging: () => dragging.now,
    alerts: createAlertBook(),
    now: () => new Date(Date.now()),
    clock: () => Date.now(),
  };
  const s = t.store.getState();
  const workflowId = s.createWorkflow("Prod");
  const node = (name: string, fields: Parameters<typeof newNode>[0] = {}) =>
    s.addNode(workflowId, newNode({ resourceName: name, label: name, ...fields }));
  const edge = (a: string, b: string, fields: Parameters<typeof newEdge>[2] = {}) =>
    s.addEdge(workflowId, newEdge(a, b, fields));
  /** Runs one pass to its end, moving the fake clock past the probe limit. */
  const pass = async () => {
    const running = runCheckPass(workflowId, deps);
    await vi.advanceTimersByTimeAsync(6000);
    await running;
  };
  const workflow = () => findWorkflow(t.store.getState(), workflowId)!;
  const nodeOf = (id: string) => workflow().nodes.find((n) => n.id === id)!;
  const edgeOf = (id: string) => workflow().edges.find((e) => e.id === id)!;
  return { ...t, probe, notes, dragging, deps, workflowId, node, edge, pass, workflow, nodeOf, edgeOf };
}

describe("check pass", () => {
  beforeEach(() => vi.useFakeTimers({ now: Date.parse("2025-03-01T10:00:00.000Z") }));
  afterEach(() => vi.useRealTimers());

  it("measures each endpoint once, classifies it and derives the edges from their ends", async () => {
    const c = checker({ "http://h/120": 120, "http://h/700": 700, "http://h/1600": 1600, "http://h/never": "never" });
    const fast = c.node("fast", { healthEndpoint: "http://h/120" });
    const slow = c.node("slow", { healthEndpoint: "http://h/700" });
    const slower = c.node("slower", { healthEndpoint: "http://h/1600" });
    const mute = c.node("mute", { healthEndpoint: "http://h/never", latencyMs: 40, latencyHistory: [40] });
    const palette = c.node("palette");
    const custom = c.node("custom", { healthEndpoint: "" });
    const quiet = c.edge(palette, custom);
    const bad = c.edge(slow, slower);
    const half = c.edge(fast, palette);

    await c.pass();

    expect(c.probe.sent.map((p) => p.url).sort()).toEqual(["http://h/120", "http://h/1600", "http://h/700", "http://h/never"]);
    const checkedAt = "2025-03-01T10:00:05.000Z";
    expect(c.nodeOf(fast)).toMatchObject({ health: "healthy", latencyMs: 120, latencyHistory: [120] });
    expect(c.nodeOf(slow)).toMatchObject({ health: "degraded", latencyMs: 700, latencyHistory: [700] });
    expect(c.nodeOf(slower)).toMatchObject({ health: "unhealthy", latencyMs: 1600, latencyHistory: [1600] });
    expect(c.nodeOf(mute)).toMatchObject({ health: "unhealthy", latencyMs: null, latencyHistory: [40], lastChecked: checkedAt });
    // Never probed, nothing known: a node without endpoint stays unknown, and so do its edges.
    expect(c.nodeOf(palette)).toMatchObject({ health: "unknown", lastChecked: null });
    expect(c.nodeOf(custom)).toMatchObject({ health: "unknown", lastChecked: null });
    expect(c.edgeOf(quiet)).toMatchObject({ edgeStatus: "unknown", sourceLatencyMs: null, targetLatencyMs: null });
    expect(c.edgeOf(half)).toMatchObject({ edgeStatus: "unknown", sourceLatencyMs: 120, targetLatencyMs: null });
    expect(c.edgeOf(bad)).toMatchObject({ edgeStatus: "unhealthy", sourceLatencyMs: 700, targetLatencyMs: 1600 });
    expect(c.probe.sent.every((p) => p.init.signal.aborted === (p.url === "http://h/never"))).toBe(true);
  });

  it("counts a 503 as down for a new node with an endpoint; a stored node without a range keeps its rule", async () => {
    const c = checker({});
    const descriptor = { provider: "render", resourceType: "render_service", resourceId: "srv-9", resourceName: "api" } as const;
    const added = c.store.getState().addNode(c.workflowId, nodeFromDescriptor({ ...descriptor, healthEndpoint: "http://h/a" }, { x: 0, y: 0 }));
    const stored = c.node("stored", { healthEndpoint: "http://h/b" });
    const answering = c.store.getState().addNode(c.workflowId, nodeFromDescriptor({ ...descriptor, healthEndpoint: "http://h/c" }, { x: 0, y: 0 }));
    c.deps.send = async (url) => ({ status: url === "http://h/c" ? 302 : 503 });
    await c.pass();
    expect(c.nodeOf(added)).toMatchObject({ health: "unhealthy", latencyMs: 0, statusExpectation: { min: 200, max: 399 } });
    expect(c.nodeOf(stored).health).toBe("healthy");
    expect(c.nodeOf(answering).health).toBe("healthy");
  });

  it("drops the whole pass when it ends during a drag", async () => {
    const c = checker({ "http://h/down": "never" });
    const api = c.node("api");
    const db = c.node("db", { healthEndpoint: "http://h/down" });
    c.edge(api, db, { alertEnabled: true });
    const before = c.workflow();
    c.dragging.now = true;
    await c.pass();
    expect(c.workflow()).toBe(before);
    expect(c.notes).toEqual([]);
  });

  it("applies results against the store as it is when they arrive", async () => {
    const c = checker({ "http://h/a": 100, "http://h/b": 100 });
    const a = c.node("a", { healthEndpoint: "http://h/a" });
    const b = c.node("b", { healthEndpoint: "http://h/b" });
    const edge = c.edge(a, b);
    const running = runCheckPass(c.workflowId, c.deps);
    c.store.getState().removeNode(c.workflowId, b);
    c.store.getState().updateNodeLabel(c.workflowId, a, "renamed");
    c.store.getState().updateNodePosition(c.workflowId, a, { x: 48, y: 64 });
    await vi.advanceTimersByTimeAsync(200);
    await running;
    expect(c.workflow().nodes.map((n) => n.id)).toEqual([a]);
    expect(c.nodeOf(a)).toMatchObject({ label: "renamed", position: { x: 48, y: 64 }, latencyMs: 100 });
    expect(c.workflow().edges.find((e) => e.id === edge)).toBeUndefined();
  });

  it("raises a downtime record on every pass while a watched target is down, and only then", async () => {
    const c = checker({ "http://h/up": 50, "http://h/down": "never" });
    const up = c.node("api", { provider: "vercel", healthEndpoint: "http://h/up" });
    const down = c.node("db", { healthEndpoint: "http://h/down" });
    c.edge(up, down, { alertEnabled: true });
    c.edge(down, up, { alertEnabled: true });
    c.edge(up, down, { alertEnabled: false });
    c.edge(up, down, { alertEnabled: true, downtimeAlert: false });
    for (let i = 0; i < 3; i++) await c.pass();
    const record = { service: "vercel", severity: "error", title: "db está caído", body: "Workflow: Prod", cause: `node:${c.workflowId}:${down}` };
    // Only the second failure in a row raises the alert; the others stay in the history.
    expect(c.notes).toEqual([{ ...record, quiet: true }, record, { ...record, quiet: true }]);
  });

  it("while offline, an unreachable node is unknown and raises nothing; back online it counts again", async () => {
    const c = checker({ "http://h/up": 50 });
    const offline = { now: true };
    c.deps.offline = () => offline.now;
    const kept: Array<[string, boolean, number | null]> = [];
    c.deps.history = { record: (key, ok, latencyMs) => void kept.push([key.split(":")[1], ok, latencyMs]) };
    const up = c.node("api", { healthEndpoint: "http://h/up" });
    const db = c.node("db", { healthEndpoint: "http://h/db" });
    c.edge(up, db, { alertEnabled: true });
    for (let i = 0; i < 3; i++) await c.pass();
    expect(c.nodeOf(db).health).toBe("unknown");
    expect(c.nodeOf(up).health).toBe("healthy");
    expect(c.notes).toEqual([]);
    expect(c.deps.alerts.stateOf(`${c.workflowId}:${db}`).failures).toBe(0);

    offline.now = false;
    await c.pass();
    await c.pass();
    expect(c.nodeOf(db).health).toBe("unhealthy");
    expect(c.notes.map((n) => [n.title, n.quiet ?? false])).toEqual([
      ["db está caído", true],
      ["db está caído", false],
    ]);
    // The history holds what was measured, and nothing of the passes cut off.
    expect(kept.filter(([id]) => id === db)).toEqual([
      [db, false, null],
      [db, false, null],
    ]);
    expect(kept.filter(([id]) => id === up)).toHaveLength(5);
    expect(kept.find(([id]) => id === up)).toEqual([up, true, 50]);
  });

  it("tells of a recovery only after the alert was raised, once per target", async () => {
    const c = checker({ "http://h/up": 50 });
    const up = c.node("api", { healthEndpoint: "http://h/up" });
    const db = c.node("db", { provider: "koyeb", healthEndpoint: "http://h/db" });
    c.edge(up, db, { alertEnabled: true });
    c.edge(up, db, { alertEnabled: true });
    const loudAfter = async (dbAnswers: boolean) => {
      if (dbAnswers) c.probe.answers["http://h/db"] = 20;
      else delete c.probe.answers["http://h/db"];
      c.notes.length = 0;
      await c.pass();
      return c.notes.filter((n) => !n.quiet).map((n) => `${n.severity}: ${n.title}`);
    };
    expect(await loudAfter(false)).toEqual([]);
    expect(await loudAfter(true)).toEqual([]);
    expect(await loudAfter(false)).toEqual([]);
    expect(await loudAfter(false)).toEqual(["error: db está caído"]);
    // One record per outage, however many edges watch the node.
    expect(c.notes).toHaveLength(1);
    expect(await loudAfter(true)).toEqual(["success: db vuelve a estar operativo"]);
    expect(c.notes[0]).toMatchObject({ service: "koyeb", body: "Workflow: Prod" });
  });

  it("raises, and recovers, a node whose provider reports it down as it does a probed one", async () => {
    const c = checker({ "http://h/up": 50 });
    const api = c.node("api", { healthEndpoint: "http://h/up" });
    const worker = c.node("worker");
    const repo = c.node("repo", { provider: "github", resourceType: "github_repo" });
    c.edge(api, worker, { alertEnabled: true });
    c.edge(api, repo, { alertEnabled: true });
    const report = (health: Health) =>
      c.store.getState().applyProviderStates(c.workflowId, [{ nodeId: worker, health, checkedAt: "2025-03-01T09:59:00.000Z" }]);
    const loud = async () => {
      c.notes.length = 0;
      await c.pass();
      return c.notes.filter((n) => !n.quiet).map((n) => `${n.severity}: ${n.title}`);
    };
    expect(await loud()).toEqual([]);
    report("unhealthy");
    expect(await loud()).toEqual([]);
    expect(await loud()).toEqual(["error: worker está caído"]);
    expect(await loud()).toEqual([]);
    report("healthy");
    expect(await loud()).toEqual(["success: worker vuelve a estar operativo"]);
    // Nothing is known of the repository: it is never checked, so never down.
    expect(c.deps.alerts.stateOf(`${c.workflowId}:${repo}`).failures).toBe(0);
  });

  it("names a target without label by its resource name", async () => {
    const c = checker({});
    const a = c.node("a");
    const b = c.node("db-main", { label: "", healthEndpoint: "http://h/refused" });
    c.edge(a, b, { alertEnabled: true });
    await c.pass();
    expect(c.notes.map((n) => n.title)).toEqual(["db-main está caído"]);
  });

  it("raises latency warnings only when an edge or a node goes over its threshold", async () => {
    const c = checker({ "http://h/a": 100, "http://h/b": 100 });
    const a = c.node("a", { healthEndpoint: "http://h/a" });
    const b = c.node("b", { healthEndpoint: "http://h/b" });
    c.edge(a, b, { alertEnabled: true, latencyThresholdMs: 500, label: "a → b" });
    c.edge(a, b, { alertEnabled: false, latencyThresholdMs: 500 });
    c.store.getState().updateWorkflowSettings(c.workflowId, { alertsEnabled: true, globalLatencyThresholdMs: 1000 });
    const titlesAfter = async (bMs: number) => {
      c.probe.answers["http://h/b"] = bMs;
      c.notes.length = 0;
      await c.pass();
      return c.notes.map((n) => `${n.severity}: ${n.title}`);
    };
    expect(await titlesAfter(100)).toEqual([]);
    expect(await titlesAfter(700)).toEqual(["warning: a → b supera 500 ms"]);
    expect(await titlesAfter(800)).toEqual([]);
    expect(await titlesAfter(1200)).toEqual(["warning: b supera 1000 ms"]);
    expect(await titlesAfter(1300)).toEqual([]);
    expect(await titlesAfter(100)).toEqual([]);
    expect(await titlesAfter(1300)).toEqual(["warning: b supera 1000 ms", "warning: a → b supera 500 ms"]);
    expect(c.notes[1].body).toBe("Workflow: Prod · 100 ms / 1300 ms");
  });

  it("raises no node warning while global alerts are off or the threshold is 0", async () => {
    const c = checker({ "http://h/a": 3000 });
    c.node("a", { healthEndpoint: "http://h/a" });
    await c.pass();
    c.store.getState().updateWorkflowSettings(c.workflowId, { alertsEnabled: true, globalLatencyThresholdMs: 0 });
    c.store.getState().updateNodeHealth(c.workflowId, c.workflow().nodes[0].id, "healthy", 10, "x");
    await c.pass();
    expect(c.notes).toEqual([]);
  });

  it("waits out the provider requests' back-off, reports −1 once the limit passed and never sends that probe", async () => {
    const api = "https://api.example.test";
    const providerTransport: Transport = async () => fakeResponse(429);
    const fetcher = createRateLimitedFetch(async () => providerTransport, providerTransport);
    const probeSignals: AbortSignal[] = [];
    const probe = fetcher.through(async (_url, options) => {
      probeSignals.push(options!.signal!);
      return fakeResponse(200);
    });
    void fetcher(`${api}/v1/services`).catch(() => {});
    await vi.advanceTimersByTimeAsync(0);

    const latency = measureLatency(`${api}/health`, {}, (url, init) => probe(url, init), () => Date.now());
    await vi.advanceTimersByTimeAsync(5000);
    expect(await latency).toBe(-1);
    expect(probeSignals).toEqual([]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(probeSignals).toEqual([]);
  });

  it("does nothing for a missing workflow", async () => {
    const c = checker({ "http://h/a": 10 });
    c.node("a", { healthEndpoint: "http://h/a" });
    await runCheckPass("nope", c.deps);
    await runCheckPass(null, c.deps);
    expect(c.probe.sent).toEqual([]);
  });
});

/** A pass whose probe and net checks answer what the test sets, by URL or target. */
function beyondLatency() {
  const c = checker({});
  const answers = new Map<string, CheckResult>();
  const asked: { target: string; assert?: ContentAssertion }[] = [];
  const facts = new Map<string, CheckFacts>();
  c.deps.probe = async (url, _headers, assert) => {
    asked.push({ target: url, assert });
    return answers.get(url) ?? { latencyMs: -1, status: null };
  };
  c.deps.netCheck = async (check) => {
    const target = check.kind === "tcp" ? `tcp:${check.host}:${check.port}` : `dns:${check.name}`;
    asked.push({ target });
    return answers.get(target) ?? { latencyMs: -1, status: null, netError: "timeout" };
  };
  c.deps.facts = { record: (key, found) => void facts.set(key.split(":")[1], found) };
  c.deps.certificates = storedCertificateMemory(memoryStorage());
  const loud = async () => {
    c.notes.length = 0;
    await runCheckPass(c.workflowId, c.deps);
    return c.notes.filter((n) => !n.quiet).map((n) => `${n.severity}: ${n.title}${n.body.includes("·") ? ` (${n.body.split(" · ").slice(1).join(" · ")})` : ""}`);
  };
  return { ...c, answers, asked, facts, loud };
}

const ok: CheckResult = { latencyMs: 40, status: 200 };

describe("checks beyond latency", () => {
  it("tells one outage once, by its root and the nodes it takes down, and its end once", async () => {
    const c = beyondLatency();
    const [web, api, checkout, mail] = ["web", "api", "checkout", "mail"].map((name) => c.node(name, { healthEndpoint: `http://h/${name}` }));
    c.edge(web, api, { alertEnabled: true });
    c.edge(api, checkout, { alertEnabled: true });
    c.edge(web, mail, { alertEnabled: true });
    for (const name of ["web", "api", "checkout", "mail"]) c.answers.set(`http://h/${name}`, ok);
    expect(await c.loud()).toEqual([]);
    for (const name of ["web", "api", "checkout"]) c.answers.delete(`http://h/${name}`);
    expect(await c.loud()).toEqual([]);
    expect(c.notes.map((n) => [n.title, n.quiet])).toEqual([["checkout caído — afecta a web, api", true]]);
    expect(await c.loud()).toEqual(["error: checkout caído — afecta a web, api"]);
    // The nodes taken down come back with their root: its recovery tells the whole end.
    for (const name of ["web", "api", "checkout"]) c.answers.set(`http://h/${name}`, ok);
    expect(await c.loud()).toEqual(["success: checkout vuelve a estar operativo (fin del incidente, afectaba a web, api)"]);
    expect(await c.loud()).toEqual([]);
  });

  it("judges certificates: facts kept, degraded within 14 days with one warning per threshold, expired or invalid down", async () => {
    const c = beyondLatency();
    const api = c.node("api", { healthEndpoint: "https://h/api" });
    const tls = (daysLeft: number) => ({ notValidAfter: "2025-03-11T00:00:00Z", issuer: "CN=Test CA", daysLeft });
    const steps: [CheckResult, string, string[]][] = [
      [{ ...ok, tls: tls(40) }, "healthy", []],
      [{ ...ok, tls: tls(10) }, "degraded", ["warning: El certificado de api caduca en 10 días (vence el 2025-03-11 · emisor CN=Test CA)"]],
      [{ ...ok, tls: tls(9) }, "degraded", []],
      [{ ...ok, tls: tls(2) }, "degraded", ["warning: El certificado de api caduca en 2 días (vence el 2025-03-11 · emisor CN=Test CA)"]],
      [{ latencyMs: 20, status: 0, tlsError: "expired", tls: tls(-1) }, "unhealthy", []],
      [{ latencyMs: 20, status: 0, tlsError: "unknown-issuer" }, "unhealthy", []],
    ];
    for (const [answer, health, loud] of steps) {
      c.answers.set("https://h/api", answer);
      expect(await c.loud()).toEqual(loud);
      expect(c.nodeOf(api).health).toBe(health);
    }
    expect(c.facts.get(api)).toMatchObject({ result: { tlsError: "unknown-issuer" }, verdict: { reason: "Emisor desconocido" } });
  });

  it("asks the host for the node's content assertion and counts a verdict other than a match as down", async () => {
    const c = beyondLatency();
    const plain = c.node("plain", { healthEndpoint: "http://h/plain" });
    const text = c.node("text", { healthEndpoint: "http://h/text", assertion: { kind: "contains", text: "ok" } });
    const field = c.node("field", { healthEndpoint: "http://h/field", assertion: { kind: "json-field", path: "db.ok", equals: true } });
    const broken = c.node("broken", { healthEndpoint: "http://h/broken", assertion: { kind: "json-field", path: "", equals: 1 } as never });
    c.answers.set("http://h/plain", ok);
    c.answers.set("http://h/text", { ...ok, assertion: "no-match" });
    c.answers.set("http://h/field", { ...ok, assertion: "not-json" });
    c.answers.set("http://h/broken", ok);
    await c.loud();
    expect(c.asked.map((a) => a.assert)).toEqual([undefined, { kind: "contains", text: "ok" }, { kind: "json-field", path: "db.ok", equals: true }, undefined]);
    expect([plain, text, field, broken].map((id) => [c.nodeOf(id).health, c.facts.get(id)?.verdict.reason])).toEqual([
      ["healthy", null],
      ["unhealthy", "La respuesta no cumple la comprobación de contenido"],
      ["unhealthy", "La respuesta no es JSON"],
      ["healthy", null],
    ]);
  });

  it("checks TCP and DNS nodes through the net checks, connect time as latency", async () => {
    const c = beyondLatency();
    const db = c.node("db", { resourceType: "tcp_check", check: { kind: "tcp", host: "127.0.0.1", port: 5432 } });
    const name = c.node("name", { resourceType: "dns_check", check: { kind: "dns", name: "api.internal" } });
    const bad = c.node("bad", { resourceType: "tcp_check", check: { kind: "tcp", host: "h", port: 70000 } });
    c.answers.set("tcp:127.0.0.1:5432", { latencyMs: 3, status: null });
    c.answers.set("dns:api.internal", { latencyMs: -1, status: null, netError: "not-found", addresses: [] });
    await c.loud();
    expect(c.asked.map((a) => a.target)).toEqual(["tcp:127.0.0.1:5432", "dns:api.internal"]);
    expect([c.nodeOf(db), c.nodeOf(name), c.nodeOf(bad)].map((n) => [n.health, n.latencyMs])).toEqual([
      ["healthy", 3],
      ["unhealthy", null],
      ["unknown", null],
    ]);
    expect(c.facts.get(name)?.verdict.reason).toBe("El nombre no existe");
  });
});
