// Several accounts of one provider in the real window: a token an older version stored (one
// keychain item per provider, no account attribute) loads as the first account; a Vercel team
// token and a second Render workspace are added in Settings, tested against the mock providers
// before they are kept; the dashboard sums both accounts and the consoles switch between them.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { openTab, openView, passOnboarding, startSuite, storeToken, tabPanel } from "./harness.mjs";
import { waitFor } from "./webdriver.mjs";

/** The mock providers' second accounts (tools/mock-providers/README.md). */
const TEAM_TOKEN = "vcp_mock_team";
const WORKSPACE_TOKEN = "rnd_mock_initech";
const PALETTE_PLACEHOLDER = "Buscar deployments, servicios, emails...";

/** The token the keychain holds under a provider's account id; null when there is none. */
function accountToken(provider, account) {
  const found = spawnSync("secret-tool", ["lookup", "service", "Torvane", "username", provider, "account", account], { encoding: "utf8" });
  return found.status === 0 ? found.stdout : null;
}

describe("several accounts per provider in the real window", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("accounts");
    // Stored as the older build did: the provider's one item, with no account of its own.
    storeToken("vercel", "vcp_e2e_personal");
    storeToken("render", "rnd_e2e_first");
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());

  /** The accounts part of a provider's Settings card. */
  async function accountsOf(name) {
    await openView(app, "Configuración");
    await app.click(await app.byRole("button", name, { exact: false, within: await app.byRole("navigation", "Providers") }));
    return app.byRole("region", `Cuentas de ${name}`);
  }

  /** The form that adds an account; a form has no role of the finder's own. */
  const newAccountForm = (name) =>
    waitFor(`the new ${name} account's form`, () => app.execute("return document.querySelector(`form[aria-label='Nueva cuenta de ${arguments[0]}']`);", name));

  /** An account's row on the card, by its keychain account id: its name, the scope it sees and its state. */
  const accountRow = (accounts, id) =>
    waitFor(`the account ${id} listed`, async () => {
      const row = await app.execute("return arguments[0].querySelector(`li[data-account='${arguments[1]}']`);", accounts, id);
      return row && (await app.textOf(row));
    });

  async function addAccount(name, accountName, token) {
    const accounts = await accountsOf(name);
    await app.click(await app.byRole("button", "Añadir cuenta", { within: accounts }));
    const form = await newAccountForm(name);
    await app.type(await app.byRole("textbox", "Nombre de la cuenta", { within: form }), accountName);
    await app.type(await app.byRole("textbox", `Token de la nueva cuenta de ${name}`, { within: form }), token);
    return { accounts, form };
  }

  test("a token stored by the older version is the first account, named by the scope it sees", async () => {
    const vercel = await accountsOf("Vercel");
    await app.byText("Principal", { within: vercel });
    await app.byText("Personal · jdoe", { within: vercel });
    const render = await accountsOf("Render");
    await app.byText("Acme", { within: render });
  });

  test("Settings: a Vercel team token is tested, its team picked, and kept beside the first account", async () => {
    const { accounts, form } = await addAccount("Vercel", "Globex", TEAM_TOKEN);
    await app.click(await app.byRole("button", "Probar token", { within: form }));
    const picker = await app.byRole("combobox", "Equipo", { within: form });
    assert.deepEqual(await app.execute("return [...arguments[0].options].map((o) => o.text);", picker), ["Personal", "Globex"]);
    await app.choose(picker, "Globex");
    await app.click(await app.byRole("button", "Probar y añadir", { within: form }));

    await app.gone("the new account's form", async () => ((await app.execute("return document.querySelector(\"form[aria-label='Nueva cuenta de Vercel']\");")) ? [1] : []));
    // Named as the user named it, with the team its token acts for.
    await waitFor("the team account with its scope", async () => /^Globex Globex /.test(await accountRow(accounts, "globex")));
    await waitFor("the team token in the keychain under its account", () => accountToken("vercel", "globex") === TEAM_TOKEN);
    await suite.screenshot(app, "vercel-two-accounts");
  });

  test("Settings: a second Render workspace is tested and kept", async () => {
    const { accounts, form } = await addAccount("Render", "Initech", WORKSPACE_TOKEN);
    await app.click(await app.byRole("button", "Probar y añadir", { within: form }));
    await waitFor("the workspace account with its owner", async () => /^Initech Initech /.test(await accountRow(accounts, "initech")));
    await waitFor("the workspace's key in the keychain", () => accountToken("render", "initech") === WORKSPACE_TOKEN);
  });

  test("after a restart each account reads its own token again: the new ones do not shadow the first", async () => {
    await suite.quit(app);
    app = await suite.launch();
    await app.byText("System Overview");
    const vercel = await accountsOf("Vercel");
    await waitFor("the first Vercel account with its own scope", async () => /^Principal Personal · jdoe /.test(await accountRow(vercel, "default")));
    await waitFor("the team account with its team", async () => /^Globex Globex /.test(await accountRow(vercel, "globex")));
    const render = await accountsOf("Render");
    await waitFor("the first workspace", async () => /^Principal Acme /.test(await accountRow(render, "default")));
    await waitFor("the second workspace", async () => /^Initech Initech /.test(await accountRow(render, "initech")));
  });

  test("the dashboard sums both accounts of each provider and says how many", async () => {
    await openView(app, "Dashboard");
    const card = (provider) => app.execute(`return document.querySelector('.status-card[data-provider="${provider}"]')?.textContent ?? "";`);
    await waitFor("both Vercel accounts on its card", async () => (await card("vercel")).includes("2 cuentas"));
    // The first workspace's five services and the second's two.
    await waitFor("both Render workspaces on its card", async () => /\d+ \/ 7 activos/.test(await card("render")) && (await card("render")).includes("2 cuentas"));
    await suite.screenshot(app, "dashboard-two-accounts");
  });

  test("Vercel console: Todas shows both accounts' deployments, the switcher one account's projects", async () => {
    await openView(app, "Vercel");
    await app.choose(await app.byRole("combobox", "Cuenta"), "Todas");
    await openTab(app, "Deployments");
    const panel = await tabPanel(app);
    const team = await app.byRole("region", "Globex", { within: panel });
    await app.byRole("region", "Principal", { within: panel });
    await waitFor("the team's deployments under its name", async () => (await app.findAllByRole("button", /^globex-store /, { within: team })).length > 0);
    assert.equal((await app.findAllByRole("button", /^acme-web /, { within: team })).length, 0);
    await suite.screenshot(app, "vercel-all-accounts");

    await app.choose(await app.byRole("combobox", "Cuenta"), "Globex");
    await openTab(app, "Projects");
    await waitFor("the team's projects", async () => (await app.findAllByText("globex-api", { within: await tabPanel(app) })).length > 0);
    assert.equal((await app.findAllByText("acme-web", { within: await tabPanel(app) })).length, 0);
  });

  test("the command palette finds the team's deployments under its name and opens them under its account", async () => {
    await openView(app, "Vercel");
    const switcher = await app.byRole("combobox", "Cuenta");
    await app.choose(switcher, "Principal");
    await app.pressWithControl("k");
    await app.type(await app.byPlaceholder(PALETTE_PLACEHOLDER), "globex-store");
    const found = await waitFor("the team's deployments in the palette", async () => {
      const options = await app.findAllByRole("option", /^globex-store (Vercel · )?Globex · /);
      if (options.length === 0) throw new Error(`the palette lists ${JSON.stringify(await Promise.all((await app.findAllByRole("option")).map((option) => app.textOf(option))))}`);
      return options[0];
    });
    await suite.screenshot(app, "palette-team-deployments");
    await app.click(found);
    await app.gone("the palette", () => app.findAllByPlaceholder(PALETTE_PLACEHOLDER));
    await waitFor("the console switched to the team", async () => (await app.property(await app.byRole("combobox", "Cuenta"), "value")) === "globex");
  });

  test("Render console: Todas shows both workspaces' services, the switcher one workspace's", async () => {
    await openView(app, "Render");
    await app.choose(await app.byRole("combobox", "Cuenta"), "Todas");
    await openTab(app, "Services");
    const panel = await tabPanel(app);
    await app.byRole("button", "billing-api", { within: await app.byRole("region", "Initech", { within: panel }) });
    await app.byRole("button", "storefront", { within: await app.byRole("region", "Principal", { within: panel }) });
    await suite.screenshot(app, "render-all-accounts");

    await app.choose(await app.byRole("combobox", "Cuenta"), "Initech");
    await openTab(app, "Services");
    await app.byRole("button", "search-indexer", { within: await tabPanel(app) });
    assert.equal((await app.findAllByRole("button", "storefront", { within: await tabPanel(app) })).length, 0);
  });
});
