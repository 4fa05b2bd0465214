import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe, test } from "node:test";
import { origins } from "./fakeHost.mjs";
import { startApp } from "./harness.mjs";
import { storedEdge, storedNode, storedWorkflows } from "./storedWorkflow.mjs";

const KEY = "torvane-workflows";

/** A user's own service on a loopback port that is no provider's: answers after 150 ms. */
async function ownService() {
  const seen = [];
  const server = createServer((req, res) => {
    seen.push(req.headers);
    setTimeout(() => res.end("ok"), 150);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/health`, seen, close: () => new Promise((done) => server.close(done)) };
}

const node = (id, provider, label, healthEndpoint) =>
  storedNode("wf-1", {
    id,
    provider,
    resourceType: provider === "external" ? "external_api" : `${provider}_project`,
    label,
    health: "healthy",
    tags: [provider],
    healthEndpoint,
  });

const storedWorkflow = (nodes, edges) =>
  storedWorkflows({ id: "wf-1", name: "Prod", nodes, edges, settings: { globalLatencyThresholdMs: 2000, color: "#818cf8" } });

const readStored = (page) => page.evaluate((key) => localStorage.getItem(key), KEY);
// The domain watch probes the providers' custom domains (the mock's acme.dev names) on its own
// schedule; the topology's probes are the rest.
const isDomainWatch = (args) => new URL(args.url).hostname.endsWith("acme.dev");
const probes = (app) =>
  app.host.calls.filter((call) => call.cmd === "http.probe" && !isDomainWatch(call.args)).map((call) => call.args);

describe("topology health checks", () => {
  let app;
  let own;
  before(async () => {
    own = await ownService();
    app = await startApp({ seenOnboarding: true, tokens: { vercel: "vcp_t" } });
  });
  after(async () => {
    await app?.close();
    await own?.close();
  });

  test("with no workflow the topology view probes nothing", async () => {
    await app.openView("topology");
    await app.page.waitForTimeout(1000);
    assert.deepEqual(probes(app), []);
    assert.equal(await readStored(app.page), null);
  });

  test("the open workflow is probed: the user's own endpoint for real, the token only on its provider", async () => {
    const { page } = app;
    const closedPort = "http://127.0.0.1:9/health";
    const nodes = [
      node("n-own", "vercel", "own-api", own.url),
      node("n-vercel", "vercel", "storefront", `${origins.vercel}/__health/storefront`),
      node("n-down", "external", "billing", closedPort),
    ];
    const edge = storedEdge("wf-1", {
      id: "e-1",
      source: "n-own",
      target: "n-down",
      connectionType: "http_call",
      label: "own-api → billing",
      alertEnabled: true,
      latencyThresholdMs: 500,
      downtimeAlert: true,
      edgeStatus: "healthy",
    });
    // The editor's first-time welcome would cover the sidebar this test goes back through.
    await app.reloadWith({ [KEY]: storedWorkflow(nodes, [edge]), "torvane-onboarding-seen": "true" });
    await app.openView("topology");

    await page.waitForFunction((key) => JSON.parse(localStorage.getItem(key)).state.workflows[0].nodes[0].lastChecked, KEY);
    const [ownNode, vercelNode, downNode] = JSON.parse(await readStored(page)).state.workflows[0].nodes;
    // Measured for real: at least the service's own 150 ms, and a class that fits the figure
    // (a busy test machine may add enough to make it "degraded").
    assert.ok(ownNode.latencyMs >= 150, `latency ${ownNode.latencyMs}`);
    assert.equal(ownNode.health, ownNode.latencyMs < 500 ? "healthy" : "degraded");
    assert.deepEqual(ownNode.latencyHistory, [ownNode.latencyMs]);
    assert.ok(vercelNode.latencyMs >= 45, `latency ${vercelNode.latencyMs}`);
    assert.deepEqual([downNode.health, downNode.latencyMs], ["unhealthy", null]);
    assert.equal(JSON.parse(await readStored(page)).state.workflows[0].edges[0].edgeStatus, "unhealthy");

    const byUrl = Object.fromEntries(probes(app).map((args) => [args.url, args.headers]));
    assert.deepEqual(byUrl[own.url], []);
    assert.deepEqual(byUrl[`${origins.vercel}/__health/storefront`], [["Authorization", "Bearer vcp_t"]]);
    assert.deepEqual(byUrl[closedPort], []);
    assert.equal(own.seen.length, 1);
    assert.equal(own.seen[0].authorization, undefined);

    // One failed pass is kept in the history only; the second in a row interrupts the user.
    await app.openView("dashboard");
    await app.openView("topology");
    await page.locator(".swal2-title", { hasText: "billing está caído" }).waitFor();
    assert.equal(own.seen.length, 2);
    assert.equal(own.seen[1].authorization, undefined);
    await app.screenshot("topology-0-probed");
    assert.deepEqual(app.errors, []);
  });

  test("a workflow stored before health had a source reads truthfully: its edge follows its ends, its counts agree", async () => {
    const { page } = app;
    const at = new Date().toISOString();
    const down = (id, label, position) => storedNode("wf-1", { id, label, health: "unhealthy", lastChecked: at, position });
    // Apart and not level, so the edge between them is a curve the pointer can find.
    const nodes = [
      down("n-api", "api", { x: 0, y: 0 }),
      down("n-db", "db", { x: 420, y: 120 }),
      { ...node("n-new", "vercel", "web", null), position: { x: 0, y: 280 } },
    ];
    // Stored by the version before: the edge kept "healthy", the never-checked palette node too.
    const edge = storedEdge("wf-1", { id: "e-1", source: "n-api", target: "n-db", connectionType: "http_call", edgeStatus: "healthy" });
    await app.reloadWith({ [KEY]: storedWorkflow(nodes, [edge]), "torvane-onboarding-seen": "true" });
    await app.openView("topology");
    const bar = await page.locator(".status-bar").innerText();
    assert.match(bar, /Status\s*2 unhealthy · 1 unknown/);
    assert.match(bar, /Degraded\s*0/);
    assert.match(bar, /Errors\s*2/);
    const report = page.getByRole("complementary", { name: "Reporte del workflow" });
    assert.match(await report.innerText(), /Success Rate\s*0\.0%/);

    await page.getByRole("button", { name: "Fit view" }).click();
    await page.locator(".react-flow__edge").click();
    const inspector = page.getByRole("complementary", { name: "Inspector de arista" });
    assert.match(await inspector.innerText(), /Estado\s*UNHEALTHY/i);
    await app.screenshot("topology-1-stored-before");

    // An empty workflow has no success rate to speak of.
    await page.getByRole("button", { name: "Volver a Workflows" }).click();
    await page.getByRole("button", { name: "Nuevo workflow" }).click();
    await page.getByPlaceholder("Mi workflow").fill("Vacío");
    await page.keyboard.press("Enter");
    assert.match(await report.innerText(), /Avg Latency\s*—\s*Success Rate\s*—/);
    assert.match(await page.locator(".status-bar").innerText(), /Status\s*—/);
    assert.deepEqual(app.errors, []);
  });

  test("an unreadable stored value is kept aside and the user is told", async () => {
    const { page } = app;
    await app.reloadWith({ [KEY]: '{"state":{"workflows":"broken"},"version":0}' });
    await page.locator(".swal2-title", { hasText: "Tus workflows anteriores se guardaron aparte" }).waitFor();
    const kept = await page.evaluate((key) => {
      const backup = Object.keys(localStorage).find((name) => name.startsWith(`${key}.unreadable-`));
      return backup && localStorage.getItem(backup);
    }, KEY);
    assert.equal(kept, '{"state":{"workflows":"broken"},"version":0}');
    await app.screenshot("topology-2-kept-aside");
  });
});
