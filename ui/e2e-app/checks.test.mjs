// Checks beyond latency through the real host: a chain of three nodes whose last one fails and
// takes the middle one down raises one desktop alert named by its root; a contains-text
// assertion set in the inspector that the body does not meet turns the node unhealthy with its
// reason; a TCP node added from the palette against a closed loopback port is down. The
// endpoints are loopback servers of this file.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe, test } from "node:test";
import { clickPastToasts, openView, passOnboarding, startNotificationRecorder, startSuite } from "./harness.mjs";
import { storedEdge, storedNode, storedWorkflows } from "../e2e/storedWorkflow.mjs";
import { sleep, waitFor } from "./webdriver.mjs";

const PERIOD_MS = 2000;

/** A loopback server answering `status` with `body` on every path. */
async function endpoint(status, body) {
  const server = createServer((req, res) => res.writeHead(status, { "content-type": "text/plain" }).end(body));
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  return { url: `http://127.0.0.1:${server.address().port}/health`, close: () => new Promise((closed) => server.close(closed)) };
}

/** A port nothing listens on: a connect to it is refused at once. */
async function closedPort() {
  const server = createServer();
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return port;
}

/** web → api → checkout, each edge watching its target; checkout's port is closed, api answers 502. */
function chainWorkflow(webUrl, apiUrl, checkoutUrl) {
  const node = (id, healthEndpoint, x) =>
    storedNode("wf-checks", { id, label: id, position: { x, y: 120 }, healthEndpoint, statusExpectation: { min: 200, max: 399 } });
  const edge = (source, target) => storedEdge("wf-checks", { id: `${source}-${target}`, source, target, alertEnabled: true, downtimeAlert: true });
  return storedWorkflows({
    id: "wf-checks",
    name: "Cadena",
    nodes: [node("web", webUrl, 0), node("api", apiUrl, 320), node("checkout", checkoutUrl, 640)],
    edges: [edge("web", "api"), edge("api", "checkout")],
    settings: { pollingIntervalMs: PERIOD_MS },
  });
}

/**
 * Presses and releases the mouse on a canvas node, as the user selecting it: the canvas opens
 * the inspector on the pointer's own press and release, which an element click does not send.
 */
async function selectNode(app, nodeId) {
  const { x, y } = await app.execute(
    "const box = document.querySelector(`.react-flow__node[data-id=\"${arguments[0]}\"]`).getBoundingClientRect(); return { x: Math.round(box.left + 12), y: Math.round(box.top + 12) };",
    nodeId,
  );
  const steps = [{ type: "pointerMove", origin: "viewport", x, y, duration: 0 }, { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }];
  await app.send("POST", "/actions", { actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: steps }] });
  const find = () => app.execute("return document.querySelector('aside[aria-label=\"Inspector de nodo\"]');");
  await waitFor("the node inspector", async () => (await find()) !== null);
  return find();
}

const storedNodes = (app) => app.execute('return JSON.parse(localStorage.getItem("torvane-workflows")).state.workflows[0].nodes;');
const healthOf = async (app, label) => (await storedNodes(app)).find((node) => node.label === label)?.health;

describe("checks beyond latency in the real window", () => {
  let suite;
  let recorder;
  let app;
  let web;
  let api;
  before(async () => {
    web = await endpoint(200, "ok");
    api = await endpoint(502, "bad gateway");
    suite = await startSuite("checks");
    recorder = await startNotificationRecorder();
    app = await suite.launch();
  });
  after(async () => {
    await suite?.close();
    await recorder?.stop();
    await web?.close();
    await api?.close();
  });

  test("the onboarding leads into local mode, desktop notifications on", async () => {
    await passOnboarding(app);
    await openView(app, "Configuración");
    const toggle = await app.byRole("switch", "Notificaciones del sistema");
    await app.click(toggle);
    assert.equal(await app.execute('return arguments[0].getAttribute("aria-checked");', toggle), "true");
  });

  test("a chain whose last node fails, taking the middle one down, raises one alert named by its root", async () => {
    const checkout = `http://127.0.0.1:${await closedPort()}/health`;
    await app.execute('localStorage.setItem("torvane-workflows", arguments[0]); location.reload();', chainWorkflow(web.url, api.url, checkout));
    await openView(app, "Topología");
    const downs = () => recorder.shown.filter((shown) => /caído/.test(shown.summary));
    await waitFor("the outage on the desktop", () => downs().length > 0, { timeoutMs: 10 * PERIOD_MS });
    // More passes go by: the outage stays one alert.
    const checkedAt = (await storedNodes(app))[2].lastChecked;
    await waitFor("two more passes", async () => (await storedNodes(app))[2].lastChecked !== checkedAt, { timeoutMs: 5 * PERIOD_MS });
    await sleep(PERIOD_MS);
    assert.deepEqual(
      downs().map((shown) => shown.summary),
      ["checkout caído — afecta a api"],
    );
    assert.deepEqual(
      (await storedNodes(app)).map(({ label, health }) => [label, health]),
      [
        ["web", "healthy"],
        ["api", "unhealthy"],
        ["checkout", "unhealthy"],
      ],
    );
    await app.byText("Origen · +1");
    await suite.screenshot(app, "incident-root");
  });

  test("a contains-text assertion the body does not meet turns the node unhealthy with its reason", async () => {
    const inspector = await selectNode(app, "web");
    await clickPastToasts(app, await app.byRole("switch", "Comprobar contenido", { within: inspector }));
    await app.type(await app.byRole("textbox", "Texto esperado", { within: inspector }), "ready");
    const stored = async () => (await storedNodes(app)).find((node) => node.label === "web");
    await waitFor("the assertion to be stored", async () => (await stored()).assertion?.text === "ready");
    assert.deepEqual((await stored()).assertion, { kind: "contains", text: "ready" });
    await waitFor("web to be checked as unhealthy", async () => (await healthOf(app, "web")) === "unhealthy", { timeoutMs: 5 * PERIOD_MS });
    await app.byText("La respuesta no cumple la comprobación de contenido", { within: inspector });
    await app.byText("No se cumple", { within: inspector });
    await suite.screenshot(app, "assertion-no-match");
  });

  test("a TCP node added from the palette against a closed loopback port is down", async () => {
    const target = `127.0.0.1:${await closedPort()}`;
    await clickPastToasts(app, await app.byRole("button", "Externo — Agregar URL, TCP o DNS"));
    await app.choose(await app.byRole("combobox", "Tipo de nodo externo"), "TCP");
    await app.type(await app.byRole("textbox", "Host y puerto TCP"), target);
    await clickPastToasts(app, await app.byRole("button", "Add"));
    await waitFor("the TCP node to be checked as down", async () => (await healthOf(app, target)) === "unhealthy", { timeoutMs: 5 * PERIOD_MS });
    const stored = (await storedNodes(app)).find((node) => node.label === target);
    assert.equal(stored.resourceType, "tcp_check");
    assert.equal(stored.healthEndpoint, null);
    const inspector = await selectNode(app, stored.id);
    await app.byText("Conexión rechazada", { within: inspector });
    assert.ok((await app.findAllByText(target, { within: inspector })).length > 0, "the inspector names the target");
    await suite.screenshot(app, "tcp-refused");
  });
});
