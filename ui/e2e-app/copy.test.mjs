// Copy buttons in the real window: WebKitGTK's clipboard takes what a console's copy button puts
// on it. The page may not read the clipboard, so it is read back as a user would: pasted with
// Ctrl+V into a text field of the same view.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openTab, openView, passOnboarding, startSuite, storeToken } from "./harness.mjs";
import { waitFor } from "./webdriver.mjs";

// The deployments tab's rows read: project, branch, commit, repository, target, age, state, actions.
const DOCS_READY = /^docs feature\/add Add pricing page acme\/docs — \S+ READY/;

describe("copy buttons in the real window", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("copy");
    storeToken("vercel", "vcp_e2e_copy");
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());

  test("the URL's copy button in a Vercel deployment's detail puts the URL on the clipboard", async () => {
    await openView(app, "Vercel");
    await openTab(app, "Deployments");
    await app.click(await app.byRole("button", DOCS_READY));
    const copy = await app.byRole("button", "Copiar la URL");
    const url = await app.execute('return arguments[0].closest(".fact").querySelector("a").href.replace(/\\/$/, "");', copy);
    assert.match(url, /^https:\/\/\S+$/);
    await app.click(copy);
    await app.byRole("button", "Copiado");
    await waitFor("the announcement", async () => (await app.findAllByRole("status", "Copiado")).length > 0);
    await suite.screenshot(app, "url-copied");

    const field = await app.byRole("textbox", "Filtrar los build logs");
    await app.click(field);
    await app.pressWithControl("v");
    await waitFor("the pasted URL", async () => (await app.property(field, "value")) === url);
  });
});
