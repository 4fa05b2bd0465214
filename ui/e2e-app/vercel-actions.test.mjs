// Vercel's writes in the real window, through the host's proxy to the mock provider: each pressed
// as a user would (confirmed where the button asks), finished when its button settles, its effect
// read from the list the refresh after it brought. After each one a list of the provider is loaded
// from nothing: an exchange that hung used to hold the provider's origin for every later request.
import { after, afterEach, before, describe, test } from "node:test";
import { act, loadsAfresh, openTab, openView, passOnboarding, rowOf, startSuite, storeToken, tabPanel } from "./harness.mjs";

const NEW_PROJECT = "e2e-storefront";
const NEW_VARIABLE = "E2E_CHECKOUT_MODE";
// The deployments tab's rows read: project, branch, commit, repository, target, age, state, actions.
const DOCS_DEPLOYMENT = (state) => new RegExp(`^docs feature/add Add pricing page acme/docs — \\S+ ${state}`);

describe("Vercel's actions in the real window", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("vercel-actions");
    storeToken("vercel", "vcp_e2e_actions");
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());
  afterEach(() => loadsAfresh(app, { view: "Vercel", tab: "Projects", shows: "acme-web" }));

  test("Redeploy starts a new build of a ready deployment", async () => {
    await openView(app, "Vercel");
    await openTab(app, "Deployments");
    const ready = await app.byRole("button", DOCS_DEPLOYMENT("READY Redeploy$"));
    await act(app, await app.byRole("button", "Redeploy", { within: ready }), { what: "the redeploy" });
    await app.byRole("button", DOCS_DEPLOYMENT("BUILDING Cancelar$"));
    await suite.screenshot(app, "redeployed");
  });

  test("Cancelar, confirmed, stops a building deployment", async () => {
    await openView(app, "Vercel");
    await openTab(app, "Deployments");
    const building = await app.byRole("button", DOCS_DEPLOYMENT("BUILDING Cancelar$"));
    await act(app, await app.byRole("button", "Cancelar", { within: building }), { confirm: true, what: "the cancel" });
    await app.byRole("button", DOCS_DEPLOYMENT("CANCELED$"));
    await suite.screenshot(app, "cancelled");
  });

  test("New Project creates a project, listed once the dialog closes", async () => {
    await openView(app, "Vercel");
    await openTab(app, "Projects");
    await app.byText("Projects (4)");
    await app.click(await app.byRole("button", "New Project"));
    const dialog = await app.byRole("dialog", "New Vercel Project");
    await app.type(await app.byPlaceholder("my-awesome-app", { within: dialog }), NEW_PROJECT);
    await app.click(await app.byRole("button", "Create Project", { within: dialog }));
    await app.gone("the dialog", () => app.findAllByRole("dialog", "New Vercel Project"), { timeoutMs: 30_000 });
    await app.byText("Projects (5)");
    await app.byRole("button", NEW_PROJECT, { within: await tabPanel(app) });
    await suite.screenshot(app, "project-created");
  });

  /** The env-var table of one project, picked as a user picks it. */
  async function projectEnv(project) {
    await openView(app, "Vercel");
    await openTab(app, "Env Vars");
    await app.click(await app.byRole("button", "Select project"));
    await app.click(await app.byRole("option", project, { exact: false }));
    await app.byText("DATABASE_URL");
  }

  test("Agregar variable adds a variable to the project, listed once saved", async () => {
    await projectEnv("acme-web");
    await app.click(await app.byRole("button", "Agregar variable"));
    await app.type(await app.byRole("textbox", "KEY"), NEW_VARIABLE);
    await app.type(await app.byRole("textbox", "value"), "express");
    await app.choose(await app.byRole("combobox", "Target"), "Preview");
    await act(app, await app.byRole("button", "Guardar"), { what: "the new variable" });
    await app.gone("the form", () => app.findAllByText("Nueva variable"));
    const row = await rowOf(app, await app.byText(NEW_VARIABLE));
    await app.byText("express", { within: row });
    await app.byText("Prev", { within: row });
    await suite.screenshot(app, "variable-added");
  });

  test("Delete, confirmed, removes the variable", async () => {
    await projectEnv("acme-web");
    const row = await rowOf(app, await app.byText(NEW_VARIABLE));
    await act(app, await app.byRole("button", "Delete", { within: row }), { confirm: true, what: "the delete" });
    await app.gone(NEW_VARIABLE, () => app.findAllByText(NEW_VARIABLE));
    await app.byText("DATABASE_URL");
    await suite.screenshot(app, "variable-deleted");
  });
});
