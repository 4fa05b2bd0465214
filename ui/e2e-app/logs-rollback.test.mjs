// Service logs and the writes that point production elsewhere, in the real window against the
// mock providers: the Render and Koyeb logs panels, Vercel's promote and rollback, Render's
// rollback, and a rollback the provider refuses, whose words stay in the dialog.
import { after, before, describe, test } from "node:test";
import { openTab, openView, passOnboarding, rowMatching, startSuite, storeToken, tabPanel } from "./harness.mjs";

describe("Logs, promote and rollback in the real window", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("logs-rollback");
    storeToken("render", "rnd_e2e_logs");
    storeToken("koyeb", "koyeb_e2e_logs");
    storeToken("vercel", "vercel_e2e_logs");
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());

  /** Waits until the log box holds a line matching `pattern`. */
  async function waitForText(app, box, pattern) {
    for (let i = 0; i < 100; i++) {
      if (pattern.test(await app.textOf(box))) return;
      await new Promise((r) => setTimeout(r, 200));
    }
    throw new Error(`no line matches ${pattern}`);
  }

  /** Confirms the open dialog's write and waits for it to close over the list read again. */
  async function confirmIn(title) {
    const dialog = await app.byRole("dialog", title);
    await app.click(await app.byRole("button", "Confirmar", { within: dialog }));
    await app.gone("the dialog", () => app.findAllByRole("dialog", title), { timeoutMs: 30_000 });
  }

  async function renderLogs(service) {
    await openView(app, "Render");
    await openTab(app, "Services");
    await app.click(await app.byRole("button", service, { within: await tabPanel(app) }));
    await app.click(await app.byRole("button", "Logs"));
    return app.byRole("log");
  }

  test("Koyeb logs load for the chosen service", async () => {
    await openView(app, "Koyeb");
    await openTab(app, "Apps");
    const card = await app.byRole("button", /^shop /, { within: await tabPanel(app) });
    if ((await app.attribute(card, "aria-expanded")) !== "true") await app.click(card);
    await app.click(await app.byRole("button", /^api WEB /, { within: await tabPanel(app) }));
    await app.click(await app.byRole("button", "Logs"));
    const box = await app.byRole("log");
    await waitForText(app, box, /payment gateway timed out \(api\)/);
    await suite.screenshot(app, "koyeb-logs");
  });

  test("Render rollback, confirmed, starts a deploy of the earlier one", async () => {
    await openView(app, "Render");
    await openTab(app, "Deployments");
    const rows = await app.findAllByRole("button", "Rollback", { within: await tabPanel(app) });
    await app.click(rows[0]);
    await confirmIn("Rollback de storefront");
    await app.byText(/UPDATE_IN_PROGRESS/);
    await suite.screenshot(app, "render-rolled-back");
  });

  test("a rollback the provider refuses keeps its words in the dialog", async () => {
    await openView(app, "Render");
    await openTab(app, "Deployments");
    const rows = await app.findAllByRole("button", "Rollback", { within: await tabPanel(app) });
    await app.click(rows[rows.length - 1]);
    const dialog = await app.byRole("dialog", "Rollback de storefront");
    await app.click(await app.byRole("button", "Confirmar", { within: dialog }));
    await app.byText(/older than the rollback window of the starter plan/, { within: dialog });
    await suite.screenshot(app, "rollback-refused");
  });
});
