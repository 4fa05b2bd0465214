// The history through the real host and its SQLite file: a node's 90-day uptime and the incident
// log, acknowledged and annotated, are read back after the program is stopped and started again
// on the same profile. The endpoints are loopback servers of this file.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe, test } from "node:test";
import { clickPastToasts, openView, passOnboarding, startSuite } from "./harness.mjs";
import { storedEdge, storedNode, storedWorkflows } from "../e2e/storedWorkflow.mjs";
import { waitFor } from "./webdriver.mjs";

const PERIOD_MS = 2000;
// The monitor hands its checks to the host every 10 s; the inspector reads again on each batch.
const BATCH_WAIT_MS = 30_000;

async function endpoint(status) {
  const server = createServer((req, res) => res.writeHead(status, { "content-type": "text/plain" }).end("x"));
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  return { url: `http://127.0.0.1:${server.address().port}/health`, close: () => new Promise((closed) => server.close(closed)) };
}

/** web → api, api answering 502. */
function workflow(webUrl, apiUrl) {
  const node = (id, healthEndpoint, x) =>
    storedNode("wf-history", { id, label: id, position: { x, y: 120 }, healthEndpoint, statusExpectation: { min: 200, max: 399 } });
  return storedWorkflows({
    id: "wf-history",
    name: "Historia",
    nodes: [node("web", webUrl, 0), node("api", apiUrl, 320)],
    edges: [storedEdge("wf-history", { id: "web-api", source: "web", target: "api", alertEnabled: true, downtimeAlert: true })],
    settings: { pollingIntervalMs: PERIOD_MS },
  });
}

/** Selects a canvas node as the pointer does (the canvas opens the inspector on press and release). */
async function selectNode(app, nodeId) {
  const { x, y } = await app.execute(
    "const box = document.querySelector(`.react-flow__node[data-id=\"${arguments[0]}\"]`).getBoundingClientRect(); return { x: Math.round(box.left + 12), y: Math.round(box.top + 12) };",
    nodeId,
  );
  const steps = [{ type: "pointerMove", origin: "viewport", x, y, duration: 0 }, { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }];
  await app.send("POST", "/actions", { actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: steps }] });
}

/** The 90-day uptime cell of the open inspector, as shown. */
const ninetyDays = (app) =>
  app.execute('return document.querySelector(\'aside[aria-label="Inspector de nodo"] tr[data-span="90d"] td\')?.textContent ?? null;');

async function uptimeOf(app, nodeId, expected) {
  await openView(app, "Topología");
  await waitFor(`the ${nodeId} node on the canvas`, () => app.execute(`return document.querySelector('.react-flow__node[data-id="${nodeId}"]') !== null;`));
  await selectNode(app, nodeId);
  await waitFor(`${nodeId}'s 90-day uptime`, async () => (await ninetyDays(app)) === expected, { timeoutMs: BATCH_WAIT_MS });
}

const incidentRows = (app) =>
  app.execute(`return [...document.querySelectorAll("[aria-label=Incidentes] .incident")].map((row) => ({
    text: row.querySelector("strong").textContent,
    acknowledged: row.dataset.acknowledged,
    open: row.dataset.open,
    notes: [...row.querySelectorAll(".incident__notes li")].map((note) => note.textContent),
  }));`);

describe("the history in the real window", () => {
  let suite;
  let app;
  let web;
  let api;
  before(async () => {
    web = await endpoint(200);
    api = await endpoint(502);
    suite = await startSuite("history");
    app = await suite.launch();
  });
  after(async () => {
    await suite?.close();
    await web?.close();
    await api?.close();
  });

  test("an outage opens one incident, which is acknowledged and annotated in the alerts view", async () => {
    await passOnboarding(app);
    await app.execute('localStorage.setItem("torvane-workflows", arguments[0]); location.reload();', workflow(web.url, api.url));
    await openView(app, "Topología");
    await openView(app, "Alertas");
    await waitFor("the incident in the log", async () => (await incidentRows(app)).length > 0, { timeoutMs: 10 * PERIOD_MS });
    // Each element is looked up again: the log is drawn anew as the host answers each change.
    const inLog = async (role, name) => app.byRole(role, name, { within: await app.byRole("region", "Incidentes") });
    await clickPastToasts(app, await inLog("button", "Reconocer"));
    await waitFor("the incident acknowledged", async () => (await incidentRows(app))[0]?.acknowledged === "true");
    await app.type(await inLog("textbox", "Nota del incidente"), "Reiniciado el proxy");
    await clickPastToasts(app, await inLog("button", "Añadir nota"));
    await waitFor("the note in the log", async () => (await incidentRows(app))[0]?.notes.length === 1);
    const rows = await incidentRows(app);
    assert.equal(rows.length, 1);
    assert.equal(rows[0].text, "api está caído · Workflow: Historia");
    await suite.screenshot(app, "incident-log");
  });

  test("the nodes' 90-day uptime is stored", async () => {
    await uptimeOf(app, "web", "100%");
    await uptimeOf(app, "api", "0%");
  });

  test("after a restart the uptime and the incident log are still there, the outage one incident", async () => {
    await suite.quit(app);
    app = await suite.launch();
    await uptimeOf(app, "web", "100%");
    await suite.screenshot(app, "uptime-after-restart");
    await openView(app, "Alertas");
    await waitFor("the incident log", async () => (await incidentRows(app)).length > 0);
    const rows = await incidentRows(app);
    assert.equal(rows.length, 1);
    assert.equal(rows[0].text, "api está caído · Workflow: Historia");
    assert.equal(rows[0].acknowledged, "true");
    assert.equal(rows[0].open, "true");
    assert.match(rows[0].notes[0], /Reiniciado el proxy$/);
  });
});
