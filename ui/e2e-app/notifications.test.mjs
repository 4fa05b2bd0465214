// Desktop notifications through the real host: the switch and the test send in Settings, a
// provider that stops answering, a click on the desktop bringing the window back on the view
// the notification names, and a watched workflow node going down and coming back. The
// desktop's notification server is the recorder on the private session bus.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { currentView, openView, passOnboarding, startNotificationRecorder, startSuite, storeToken } from "./harness.mjs";
import { storedEdge, storedNode, storedWorkflows } from "../e2e/storedWorkflow.mjs";
import { sleep, waitFor } from "./webdriver.mjs";

const RENDER_TOKEN = "rnd_e2e_notify_secret";
const HEALTH_NAME = "notify-target";

/** A stored workflow, open in the editor: a gateway watching a service's health endpoint. */
function watchedWorkflow(healthEndpoint) {
  const node = (id, label, endpoint, x) =>
    storedNode("wf-notify", {
      id,
      label,
      position: { x, y: 120 },
      healthEndpoint: endpoint,
      ...(endpoint ? { statusExpectation: { min: 200, max: 399 } } : {}),
    });
  return storedWorkflows({
    id: "wf-notify",
    name: "Avisos",
    nodes: [node("gateway", "gateway", null, 0), node("billing", "billing-api", healthEndpoint, 360)],
    edges: [
      storedEdge("wf-notify", { id: "gateway-billing", source: "gateway", target: "billing", alertEnabled: true, downtimeAlert: true }),
    ],
  });
}

describe("desktop notifications in the real window", () => {
  let suite;
  let recorder;
  let app;
  before(async () => {
    suite = await startSuite("notifications");
    storeToken("render", RENDER_TOKEN);
    recorder = await startNotificationRecorder();
    app = await suite.launch();
  });
  after(async () => {
    await suite?.close();
    await recorder?.stop();
  });

  const shownWith = (summary) => recorder.shown.find((shown) => shown.summary === summary);

  test("the onboarding leads into local mode", () => passOnboarding(app));

  test("switched on in Settings, the test send reaches the desktop with its click action", async () => {
    await openView(app, "Configuración");
    const toggle = await app.byRole("switch", "Notificaciones del sistema");
    assert.equal(await app.execute('return arguments[0].getAttribute("aria-checked");', toggle), "false");
    await app.click(toggle);
    assert.equal(await app.execute('return arguments[0].getAttribute("aria-checked");', toggle), "true");
    await app.click(await app.byRole("button", "Enviar prueba"));

    await waitFor("the test notification on the desktop", () => shownWith("Torvane") !== undefined);
    const shown = shownWith("Torvane");
    assert.equal(shown.body, "Las notificaciones del sistema funcionan.");
    assert.deepEqual(shown.actions, ["default", "Abrir"]);
    assert.equal((await app.findAllByText("No se pudo enviar la notificación")).length, 0);
    await sleep(300);
    await suite.screenshot(app, "settings-switch-on");
  });

  test("a provider that stops answering notifies without its token", async () => {
    await suite.scenario("render", "server-error");
    try {
      const healthTest = await app.byRole("button", "Global Health Test");
      for (let check = 0; check < 2; check += 1) {
        await app.click(healthTest);
        await waitFor("the health test to finish", () => app.execute("return !arguments[0].disabled;", healthTest));
      }
      await waitFor("the outage on the desktop", () => shownWith("Render no responde") !== undefined);
    } finally {
      await suite.scenario("render", "ok");
    }
    assert.deepEqual(shownWith("Render no responde").actions, ["default", "Abrir"]);
    assert.doesNotMatch(JSON.stringify(recorder.shown), new RegExp(RENDER_TOKEN));
  });

  test("clicking a notification brings the window back on the view it names", async () => {
    await app.minimize();
    await waitFor("the window to be hidden", () => app.execute('return document.visibilityState === "hidden";'));
    recorder.click(shownWith("Render no responde").id);
    await waitFor("the window to be shown again", () => app.execute('return document.visibilityState === "visible";'));
    await waitFor("the Render view", async () => (await currentView(app)) === "Render");
    await sleep(600);
    await suite.screenshot(app, "clicked-outage-render");

    recorder.click(shownWith("Torvane").id);
    await waitFor("the alerts view", async () => (await currentView(app)) === "Alertas");
    await sleep(600);
    await suite.screenshot(app, "clicked-test-alerts");
  });

  test("a watched node notifies once it has failed two checks, then its recovery; the alerts view lists both", async () => {
    const setHealth = (status) =>
      fetch(`${suite.mocks.origins.render}/__mock/health`, {
        method: "POST",
        body: JSON.stringify({ name: HEALTH_NAME, status, latencyMs: 20 }),
      });
    const stored = watchedWorkflow(`${suite.mocks.origins.render}/__health/${HEALTH_NAME}`);
    await app.execute(
      'localStorage.setItem("torvane-workflows", arguments[0]); localStorage.setItem("torvane-onboarding-seen", "true"); location.reload();',
      stored,
    );
    await app.byText("System Overview");
    await setHealth(503);
    await openView(app, "Topología");
    const refresh = await app.byRole("button", "Refresh");
    const checks = async (count) => {
      for (let check = 0; check < count; check += 1) {
        const before = await app.execute('return JSON.parse(localStorage.getItem("torvane-workflows")).state.workflows[0].nodes[1].lastChecked;');
        // A toast of the pass before may lie over the header's right end; press the button itself.
        await app.execute("arguments[0].click();", refresh);
        await waitFor("a check pass to be stored", () =>
          app.execute('return JSON.parse(localStorage.getItem("torvane-workflows")).state.workflows[0].nodes[1].lastChecked !== arguments[0];', before),
        );
      }
    };
    const down = "billing-api está caído";
    const back = "billing-api vuelve a estar operativo";
    const downCount = () => recorder.shown.filter((shown) => shown.summary.includes(down)).length;

    // Opening the workflow runs the first check.
    await waitFor("the first check pass", () =>
      app.execute('return JSON.parse(localStorage.getItem("torvane-workflows")).state.workflows[0].nodes[1].lastChecked !== null;'),
    );
    await sleep(500);
    assert.equal(downCount(), 0, "one failed check raises nothing");
    await checks(1);
    await waitFor("the downtime on the desktop", () => downCount() === 1);
    await checks(1);
    await sleep(500);
    assert.equal(downCount(), 1, "a third failed check does not notify again");

    await setHealth(200);
    await checks(1);
    await waitFor("the recovery on the desktop", () => recorder.shown.some((shown) => shown.summary.includes(back)));
    await suite.screenshot(app, "workflow-recovered");

    await openView(app, "Alertas");
    const history = await app.byRole("region", "Historial de alertas");
    for (const text of [down, back]) await app.byText(text, { exact: false, within: history });
    await suite.screenshot(app, "alerts-history");
  });

  test("a dismissed notification no longer leads anywhere", async () => {
    await openView(app, "Dashboard");
    const outage = shownWith("Render no responde");
    recorder.close(outage.id);
    recorder.click(outage.id);
    await sleep(1000); // nothing is expected to happen; give a wrong route time to show
    assert.equal(await currentView(app), "Dashboard");

    // Clicks still flow: the notification that is still up leads to its view.
    recorder.click(shownWith("Torvane").id);
    await waitFor("the alerts view", async () => (await currentView(app)) === "Alertas");
  });
});
