// Service logs and the writes that point production elsewhere, in the real window against the
// mock providers: the Render and Koyeb logs panels, Vercel's promote and rollback, Render's
// rollback, and a rollback the provider refuses, whose words stay in the dialog.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { clickSettled, openTab, openView, passOnboarding, startSuite, storeToken, tabPanel } from "./harness.mjs";
import { waitFor } from "./webdriver.mjs";

const ENTER = "\uE007";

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

  /** The levels of the lines the log box shows, each once. */
  const levelsIn = async (box) =>
    [...new Set(await app.execute('return [...arguments[0].querySelectorAll("[data-level]")].map((line) => line.dataset.level);', box))].sort();

  /** A Vercel deployment's row, by its id: several rows of one project read alike. */
  const deploymentRow = (uid) =>
    waitFor(`the row of ${uid}`, () => app.execute("return document.querySelector(arguments[0]);", `[data-uid="${uid}"]`));

  /** Opens a deployment's detail from its row and returns the row; the detail unfolds under it. */
  async function openDeployment(uid) {
    const row = await deploymentRow(uid);
    if ((await app.attribute(row, "aria-expanded")) !== "true") await app.click(row);
    return row;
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
    await app.click(await app.byRole("button", "Cancelar", { within: dialog }));
    await app.gone("the dialog", () => app.findAllByRole("dialog", "Rollback de storefront"));
  });

  test("Render logs load, keep one level, and find a text", async () => {
    await openView(app, "Render");
    await openTab(app, "Services");
    await app.click(await app.byRole("button", "storefront", { within: await tabPanel(app) }));
    // The button lies in the service's detail, which unfolds under the row.
    await clickSettled(app, await app.byRole("button", "Logs"));
    const panel = await app.byRole("region", "Logs");
    const box = await app.byRole("log", null, { within: panel });
    await waitForText(app, box, /GET \/healthz 200 in 2ms \[storefront\]/);
    assert.deepEqual(await levelsIn(box), ["debug", "error", "info", "warning"]);

    await app.click(await app.byRole("button", "error", { within: panel }));
    await app.gone("the info lines", () => app.findAllByText(/GET \/healthz/, { within: box }));
    await waitForText(app, box, /ECONNREFUSED 10\.0\.0\.12:6379 \[storefront\]/);
    assert.deepEqual(await levelsIn(box), ["error"]);

    await app.click(await app.byRole("button", "all", { within: panel }));
    await waitForText(app, box, /GET \/healthz/);
    await app.type(await app.byPlaceholder("Buscar en los logs...", { within: panel }), `slow query${ENTER}`);
    await app.gone("the lines without the text", () => app.findAllByText(/ECONNREFUSED|GET \/healthz/, { within: box }));
    await waitForText(app, box, /slow query: SELECT \* FROM orders took 1250ms \[storefront\]/);
    assert.deepEqual(await levelsIn(box), ["warning"]);
    await suite.screenshot(app, "render-logs");
  });

  test("Promote, confirmed, makes a ready preview the production deployment", async () => {
    await openView(app, "Vercel");
    await openTab(app, "Deployments");
    // A ready edge-api preview; production serves the newer edge-api-ka6e3xyw7 until then.
    const preview = "dpl_gev4dlqze1ee5d9fn84fucbh";
    const served = "dpl_ka6e3xyw7kfggumoly51vrgv";
    const row = await openDeployment(preview);
    assert.doesNotMatch(await app.textOf(row), /PRODUCTION/);
    await clickSettled(app, await app.byRole("button", "Promote to production"));
    await confirmIn("Promote edge-api");

    // The list read again: the preview is production now, and what production served before can be rolled back to.
    assert.match(await app.textOf(await deploymentRow(preview)), /PRODUCTION/);
    await app.gone("the promote", () => app.findAllByRole("button", "Promote to production"));
    await openDeployment(served);
    await app.byRole("button", "Rollback");
    await suite.screenshot(app, "promoted");
  });

  test("Rollback, confirmed, points production at an earlier deployment", async () => {
    await openView(app, "Vercel");
    await openTab(app, "Deployments");
    // dashboard's earlier production deployment is older than the tab's first page of 20; the list
    // read again after the promote took a page of 100, which holds every deployment: it is on the
    // list, and there is nothing older to load.
    const earlier = "dpl_xma3dkgm4a2e2dcr3xzdw3ow";
    const served = "dpl_9xt9y1b6q6ikhku3btv4sb9o";
    await openDeployment(earlier);
    assert.deepEqual(await app.findAllByRole("button", "Cargar más", { within: await tabPanel(app) }), []);
    await clickSettled(app, await app.byRole("button", "Rollback"));
    await confirmIn("Rollback de dashboard");

    // Production serves the earlier one now: it offers no rollback, the one served before does.
    await app.gone("the rollback to what production serves", () => app.findAllByRole("button", "Rollback"));
    await openDeployment(served);
    await app.byRole("button", "Rollback");
    await suite.screenshot(app, "rolled-back");
  });
});
