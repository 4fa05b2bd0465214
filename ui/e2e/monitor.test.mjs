// The tray's side of the background monitor, against the fake host: the state it is sent (only
// when it changes) and the menu's actions coming back over the tray channel.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe, test } from "node:test";
import { origins } from "./fakeHost.mjs";
import { startApp } from "./harness.mjs";
import { storedNode, storedWorkflows } from "./storedWorkflow.mjs";

/** A loopback port nothing listens on: its probe is refused at once. */
async function closedPort() {
  const server = createServer();
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return port;
}

describe("tray state and menu", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_tray" } });
    const port = await closedPort();
    // "Manual": nothing checks it until the user asks.
    const stored = storedWorkflows({
      id: "wf-tray",
      name: "Bandeja",
      nodes: [storedNode("wf-tray", { id: "checkout", label: "checkout", healthEndpoint: `http://127.0.0.1:${port}/health` })],
      edges: [],
    });
    await app.reloadWith({ "torvane-workflows": stored });
    await app.page.locator(".sidebar").waitFor();
  });
  after(() => app?.close());

  const lastState = () => app.host.trayStates.at(-1);
  const trayWatches = () => app.host.calls.filter((call) => call.cmd === "tray.watch").length;

  test("all well at start", async () => {
    await app.until(() => app.host.trayStates.length > 0, 5000);
    assert.deepEqual(lastState(), { state: "ok", tooltip: "Todo en orden", alerts: [], muted: false });
  });

  test("Comprobar ahora checks even a Manual workflow and asks the providers again", async () => {
    await app.until(() => trayWatches() > 0, 5000);
    const renderAsks = () => app.host.calls.filter((call) => call.cmd === "http.fetch" && call.args.url.startsWith(origins.render)).length;
    await app.until(() => renderAsks() > 0, 5000);
    const before = renderAsks();
    await app.host.pickTrayItem("check-now");
    await app.until(() => lastState()?.state === "down", 5000);
    assert.deepEqual(lastState(), {
      state: "down",
      tooltip: "1 caído: checkout",
      alerts: [{ id: "node:wf-tray:checkout", title: "checkout está caído", view: "topology" }],
      muted: false,
    });
    await app.until(() => renderAsks() > before, 5000);
    assert.ok(renderAsks() > before, "the provider queries are asked again");
  });

  test("an alert's item opens its view", async () => {
    await app.host.pickTrayItem("open", "notifications");
    await app.page.waitForSelector('.sidebar [data-view="notifications"].nav-row--active');
  });

  test("muting lasts across a reload, unmuting ends it, and a document never sends one state twice in a row", async () => {
    await app.host.pickTrayItem("mute");
    await app.until(() => lastState()?.muted === true, 5000);
    assert.equal(lastState().tooltip, "1 caído: checkout · Alertas silenciadas");

    const sentBefore = app.host.trayStates.length;
    const watchesBefore = trayWatches();
    await app.page.reload();
    await app.until(() => app.host.trayStates.length > sentBefore, 5000);
    assert.equal(app.host.trayStates[sentBefore].muted, true);

    await app.until(() => trayWatches() > watchesBefore, 5000);
    await app.host.pickTrayItem("unmute");
    await app.until(() => lastState()?.muted === false, 5000);
    // Each document sends its first state; after that, only changes.
    const states = app.host.trayStates.slice(sentBefore).map((state) => JSON.stringify(state));
    assert.ok(states.length >= 2);
    assert.ok(states.every((state, i) => i === 0 || state !== states[i - 1]), "no state was sent twice in a row");
  });
});
