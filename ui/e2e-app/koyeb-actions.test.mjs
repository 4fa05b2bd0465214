// Koyeb's writes in the real window, through the host's proxy to the mock provider: each pressed
// as a user would (confirmed where the button asks), finished when its button settles, its effect
// read from the list the refresh after it brought. After each one a list of the provider is loaded
// from nothing: an exchange that hung used to hold the provider's origin for every later request.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, test } from "node:test";
import { act, loadsAfresh, openTab, openView, passOnboarding, rowMatching, rowOf, startSuite, storeToken, tabPanel } from "./harness.mjs";

const NEW_APP = "e2e-checkout";
const NEW_SECRET = "E2E_API_KEY";

describe("Koyeb's actions in the real window", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("koyeb-actions");
    storeToken("koyeb", "koyeb_e2e_actions");
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());
  afterEach(() => loadsAfresh(app, { view: "Koyeb", tab: "Secrets", shows: "ghcr-pull" }));

  /** The row of the shop app's api service, its card unfolded. */
  async function apiRow() {
    await openView(app, "Koyeb");
    await openTab(app, "Apps");
    const card = await app.byRole("button", /^shop /, { within: await tabPanel(app) });
    if ((await app.attribute(card, "aria-expanded")) !== "true") await app.click(card);
    return app.byRole("button", /^api WEB /, { within: await tabPanel(app) });
  }

  /** The api service's newest deployment on the Deployments tab. */
  async function newestApiDeployment() {
    await openView(app, "Koyeb");
    await openTab(app, "Deployments");
    return rowMatching(app, /^api .* v3 /);
  }

  test("Redeploy starts a new deployment of the service", async () => {
    await act(app, await app.byRole("button", "Redeploy", { within: await apiRow() }), { what: "the redeploy" });
    await app.byText("PENDING", { within: await newestApiDeployment() });
    await suite.screenshot(app, "redeployed");
  });

  test("Cancel deployment, confirmed, stops the pending deployment", async () => {
    const pending = await newestApiDeployment();
    await act(app, await app.byRole("button", "Cancel deployment", { within: pending }), { confirm: true, what: "the cancel" });
    await app.byText("CANCELED", { within: await newestApiDeployment() });
    await suite.screenshot(app, "cancelled");
  });

  test("Pausar, confirmed, pauses a healthy service", async () => {
    await act(app, await app.byRole("button", "Pausar", { within: await apiRow() }), { confirm: true, what: "the pause" });
    const paused = await apiRow();
    await app.byText("STOPPED", { within: paused });
    await app.byRole("button", "Reanudar", { within: paused });
    await suite.screenshot(app, "paused");
  });

  test("Reanudar resumes the paused service", async () => {
    await act(app, await app.byRole("button", "Reanudar", { within: await apiRow() }), { what: "the resume" });
    const resuming = await apiRow();
    await app.byText("PROVISIONING", { within: resuming });
    await app.byRole("button", "Redeploy", { within: resuming });
    assert.equal((await app.findAllByRole("button", "Reanudar", { within: resuming })).length, 0);
    await suite.screenshot(app, "resumed");
  });

  test("Create App creates an app, listed once the dialog closes", async () => {
    await openView(app, "Koyeb");
    await openTab(app, "Apps");
    await app.byText("Apps (3)");
    await app.click(await app.byRole("button", "Create App"));
    const dialog = await app.byRole("dialog", "New Koyeb App");
    await app.type(await app.byPlaceholder("my-app", { within: dialog }), NEW_APP);
    await app.click(await app.byRole("button", "Create App", { within: dialog }));
    await app.gone("the dialog", () => app.findAllByRole("dialog", "New Koyeb App"), { timeoutMs: 30_000 });
    await app.byText("Apps (4)");
    await app.byRole("button", new RegExp(`^${NEW_APP} `), { within: await tabPanel(app) });
    await suite.screenshot(app, "app-created");
  });

  test("New Secret creates a secret, listed once the form closes", async () => {
    await openView(app, "Koyeb");
    await openTab(app, "Secrets");
    await app.byText("ghcr-pull");
    await app.click(await app.byRole("button", "New Secret"));
    await app.type(await app.byRole("textbox", "Secret name"), NEW_SECRET);
    await app.type(await app.byRole("textbox", "Secret value"), "sk_live_e2e");
    await app.click(await app.byRole("button", "Create"));
    await app.gone("the form", () => app.findAllByRole("textbox", "Secret name"), { timeoutMs: 30_000 });
    await rowOf(app, await app.byText(NEW_SECRET));
    await suite.screenshot(app, "secret-created");
  });

  test("Delete removes the secret", async () => {
    await openView(app, "Koyeb");
    await openTab(app, "Secrets");
    const row = await rowOf(app, await app.byText(NEW_SECRET));
    await act(app, await app.byRole("button", "Delete", { within: row }), { confirm: true, what: "the delete" });
    await app.gone(NEW_SECRET, () => app.findAllByText(NEW_SECRET), { timeoutMs: 30_000 });
    await app.byText("ghcr-pull");
    await suite.screenshot(app, "secret-deleted");
  });
});
