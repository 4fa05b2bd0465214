// Render's writes in the real window, through the host's proxy to the mock provider: each pressed
// as a user would (confirmed where the button asks), finished when its button settles, its effect
// read from the list the refresh after it brought. After each one a list of the provider is loaded
// from nothing: an exchange that hung used to hold the provider's origin for every later request.
import { after, afterEach, before, describe, test } from "node:test";
import { act, loadsAfresh, openTab, openView, passOnboarding, rowOf, startSuite, storeToken, tabPanel } from "./harness.mjs";

const NEW_SERVICE = "billing-api";

describe("Render's actions in the real window", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("render-actions");
    storeToken("render", "rnd_e2e_actions");
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());
  afterEach(() => loadsAfresh(app, { view: "Render", tab: "Services", shows: "nightly-report" }));

  /** A service's row on the Services tab. */
  async function serviceRow(name) {
    await openView(app, "Render");
    await openTab(app, "Services");
    return rowOf(app, await app.byRole("button", name, { within: await tabPanel(app) }));
  }

  /** The first service's deploys (the tab's own choice), the newest first. */
  async function storefrontDeploys() {
    await openView(app, "Render");
    await openTab(app, "Deployments");
    await app.byText("Fix checkout rounding");
  }

  test("Deploy queues a deploy of the service", async () => {
    const row = await serviceRow("storefront");
    await act(app, await app.byRole("button", "Deploy", { within: row }), { what: "the deploy" });
    await storefrontDeploys();
    const deploy = await rowOf(app, await app.byText("Manual deploy"));
    await app.byText("QUEUED", { within: deploy });
    await suite.screenshot(app, "deploy-queued");
  });

  test("Cancel deploy, confirmed, stops the queued deploy", async () => {
    await storefrontDeploys();
    const deploy = await rowOf(app, await app.byText("Manual deploy"));
    await act(app, await app.byRole("button", "Cancel deploy", { within: deploy }), { confirm: true, what: "the cancel" });
    await app.byText("CANCELED", { within: await rowOf(app, await app.byText("Manual deploy")) });
    await suite.screenshot(app, "deploy-cancelled");
  });

  test("Suspend, confirmed, suspends a live service", async () => {
    const row = await serviceRow("marketing-site");
    await act(app, await app.byRole("button", "Suspend", { within: row }), { confirm: true, what: "the suspend" });
    const suspended = await serviceRow("marketing-site");
    await app.byText("Suspended", { within: suspended });
    await app.byRole("button", "Resume", { within: suspended });
    await suite.screenshot(app, "suspended");
  });

  test("Resume brings the suspended service back", async () => {
    const row = await serviceRow("marketing-site");
    await act(app, await app.byRole("button", "Resume", { within: row }), { what: "the resume" });
    const live = await serviceRow("marketing-site");
    await app.byText("Live", { within: live });
    await app.byRole("button", "Suspend", { within: live });
    await suite.screenshot(app, "resumed");
  });

  test("New Service, filled as the provider requires, creates a service listed once the dialog closes", async () => {
    await serviceRow("storefront");
    await app.byText("Services (5)");
    await app.click(await app.byRole("button", "New Service"));
    const dialog = await app.byRole("dialog", "New Render Service");
    // A Node web service: the provider refuses one without its build and start commands.
    await app.type(await app.byPlaceholder("my-service", { within: dialog }), NEW_SERVICE);
    await app.type(await app.byPlaceholder("https://github.com/your-org/your-repo", { within: dialog }), `https://github.com/acme/${NEW_SERVICE}`);
    await app.type(await app.byPlaceholder("npm run build", { within: dialog }), "npm ci");
    await app.type(await app.byPlaceholder("npm start", { within: dialog }), "node server.js");
    await suite.screenshot(app, "new-service-form");
    await app.click(await app.byRole("button", "Create Service", { within: dialog }));
    await app.gone("the dialog", () => app.findAllByRole("dialog", "New Render Service"), { timeoutMs: 30_000 });
    await app.byText("Services (6)");
    await app.byRole("button", NEW_SERVICE, { within: await tabPanel(app) });
    await suite.screenshot(app, "service-created");
  });
});
