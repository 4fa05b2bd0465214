// Journeys of the logs panel and of Vercel's promote and rollback that do not pass yet: the
// Render service row's click is refused as not interactable once the detail is open, and the
// rows picked by text are not the ones meant (two edge-api previews match; dashboard's earlier
// production deployment is on the list's second page).
import { after, before, describe, test } from "node:test";
import { openTab, openView, passOnboarding, rowMatching, startSuite, storeToken, tabPanel } from "./harness.mjs";

describe("Logs, promote and rollback in the real window, still to pass", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("logs-rollback-pending");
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

  test("Render logs load, keep one level, and find a text", async () => {
    const box = await renderLogs("storefront");
    await waitForText(app, box, /GET \/healthz 200 in 2ms \[storefront\]/);
    await app.click(await app.byRole("button", "error"));
    await app.gone("the info lines", () => app.findAllByText(/GET \/healthz/, { within: box }));
    await app.click(await app.byRole("button", "all"));
    await app.type(await app.byPlaceholder("Buscar en los logs..."), "slow query\n");
    await app.gone("the lines without the text", () => app.findAllByText(/ECONNREFUSED/, { within: box }));
    await suite.screenshot(app, "render-logs");
  });

  test("Promote, confirmed, makes a ready preview the production deployment", async () => {
    await openView(app, "Vercel");
    await openTab(app, "Deployments");
    await app.click(await rowMatching(app, /^edge-api .*—\s*\S+\s*READY/));
    await app.click(await app.byRole("button", "Promote to production"));
    await confirmIn("Promote edge-api");
    await suite.screenshot(app, "promoted");
  });

  test("Rollback, confirmed, points production at an earlier deployment", async () => {
    await openView(app, "Vercel");
    await openTab(app, "Deployments");
    await app.click(await rowMatching(app, /^dashboard .*PRODUCTION.*READY/));
    await app.click(await app.byRole("button", "Rollback"));
    await confirmIn("Rollback de dashboard");
    await suite.screenshot(app, "rolled-back");
  });

});
