// A deployment the user starts, followed to its end in the real window: a Vercel redeploy is
// pressed, the user goes elsewhere, the build is cancelled at the provider (as from its own
// dashboard), and the end reaches the desktop through the recorder on the private session bus.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { act, openTab, openView, passOnboarding, startNotificationRecorder, startSuite, storeToken } from "./harness.mjs";
import { waitFor } from "./webdriver.mjs";

const TOKEN = "vcp_e2e_polling";
// The deployments tab's rows read: project, branch, commit, repository, target, age, state, actions.
const DOCS_DEPLOYMENT = (state) => new RegExp(`^docs feature/add Add pricing page acme/docs — \\S+ ${state}`);

describe("a deployment the user started, followed in the real window", () => {
  let suite;
  let recorder;
  let app;
  before(async () => {
    suite = await startSuite("polling");
    storeToken("vercel", TOKEN);
    recorder = await startNotificationRecorder();
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(async () => {
    await suite?.close();
    await recorder?.stop();
  });

  /** The provider's own answer, asked beside the app with the same token. */
  const provider = async (method, path) => {
    const response = await fetch(`${suite.mocks.origins.vercel}${path}`, { method, headers: { Authorization: `Bearer ${TOKEN}` } });
    assert.equal(response.ok, true, `${method} ${path}: ${response.status}`);
    return response.json();
  };

  test("a redeploy is followed while the user is elsewhere, and its end reaches the desktop", async () => {
    await openView(app, "Configuración");
    await app.click(await app.byRole("switch", "Notificaciones del sistema"));

    await openView(app, "Vercel");
    await openTab(app, "Deployments");
    const ready = await app.byRole("button", DOCS_DEPLOYMENT("READY Redeploy$"));
    await act(app, await app.byRole("button", "Redeploy", { within: ready }), { what: "the redeploy" });
    await app.byRole("button", DOCS_DEPLOYMENT("BUILDING Cancelar$"));
    await openView(app, "Alertas");

    const { deployments } = await provider("GET", "/v6/deployments?limit=5");
    const started = deployments.find((d) => d.readyState === "BUILDING" && d.name === "docs");
    assert.ok(started, "the redeploy's build at the provider");
    await provider("PATCH", `/v12/deployments/${started.uid}/cancel`);

    const title = "Vercel — deployment cancelled: docs";
    const shown = await waitFor("the end on the desktop", () => recorder.shown.find((n) => n.summary === title), { timeoutMs: 30_000 });
    assert.match(shown.body, new RegExp(`\\(${started.uid}\\) ended cancelled`));
    assert.equal(recorder.shown.filter((n) => n.summary === title).length, 1);
    await suite.screenshot(app, "followed-to-its-end");
  });
});
