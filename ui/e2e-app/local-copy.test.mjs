// The host's copy of the user's workflows and settings in the real window: a workflow made in
// the editor reaches the copy, and when WebKit's local storage is gone between two starts of
// the same profile (as when WebKit drops a database it cannot open) the next start restores it.
import assert from "node:assert/strict";
import { existsSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { openView, passOnboarding, startSuite } from "./harness.mjs";
import { waitFor } from "./webdriver.mjs";

const RESTORED = "Se restauraron tus flujos y ajustes desde la copia local";

describe("the local copy of workflows and settings", () => {
  let suite;
  let app;
  let profileDir;
  before(async () => {
    suite = await startSuite("local-copy");
    profileDir = join(suite.dataDir, "torvane");
    app = await suite.launch();
  });
  after(() => suite?.close());

  const mirrored = (key) => {
    const file = join(profileDir, "mirror", key);
    return existsSync(file) ? JSON.parse(readFileSync(file, "utf8")) : null;
  };

  test("a workflow made in the editor reaches the copy", async () => {
    await passOnboarding(app);
    await openView(app, "Topología");
    await app.click(await app.byRole("button", "Crear mi primer workflow"));
    await app.type(await app.byPlaceholder("Mi workflow"), "Tienda");
    await app.click(await app.byRole("button", "Crear"));
    await app.click(await app.byRole("button", "Entendido"));
    await waitFor("the workflow in the copy", () => mirrored("torvane-workflows")?.includes('"name":"Tienda"'));
    assert.equal(mirrored("torvane-has-seen-onboarding"), "true");
    await suite.screenshot(app, "workflow-made");
  });

  test("local storage removed between two starts comes back from the copy, and the user is told", async () => {
    await suite.quit(app);
    const storage = ["localstorage", "storage"].map((folder) => join(profileDir, folder)).filter((folder) => existsSync(folder));
    assert.ok(storage.length > 0, "WebKit kept its local storage in the profile");
    for (const folder of storage) rmSync(folder, { recursive: true, force: true });

    app = await suite.launch();
    await app.byText(RESTORED);
    await app.byText("System Overview");
    await openView(app, "Alertas");
    await waitFor("the notice in the alerts' record", async () => (await app.findAllByText(RESTORED)).length > 0);
    assert.equal((await app.findAllByRole("button", "Comenzar →")).length, 0, "no onboarding: its flag came back too");
    await suite.screenshot(app, "restored");
    await openView(app, "Topología");
    await waitFor("the workflow in the editor", async () => (await app.findAllByText("Tienda")).length > 0);
    assert.equal(await app.execute('return JSON.parse(localStorage.getItem("torvane-workflows")).state.workflows.length;'), 1);
  });

  test("a start with its local storage in place is told nothing", async () => {
    await suite.quit(app);
    app = await suite.launch();
    await app.byText("System Overview");
    // The notice would be in the alerts' record from the start on, shown as a toast or not.
    await openView(app, "Alertas");
    assert.deepEqual(await app.findAllByText(RESTORED), []);
    await openView(app, "Topología");
    await waitFor("the workflow still there", async () => (await app.findAllByText("Tienda")).length > 0);
  });
});
