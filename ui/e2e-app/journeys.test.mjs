// The main journeys in the real window: WebKitGTK's engine, the host's bridge, proxy and
// keychain, against the mock providers. One profile and keyring for the whole file, so each
// journey starts where a user would be after the ones before it.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { LIVE_SHELL } from "../e2e/liveShell.mjs";
import { currentView, keyringToken, openView, startSuite, storeToken } from "./harness.mjs";
import { sleep, waitFor } from "./webdriver.mjs";

const PALETTE_PLACEHOLDER = "Buscar deployments, servicios, emails...";
const ERROR_SUFFIX = ". Verifica que el token no haya expirado y tenga los scopes necesarios.";

describe("the real window", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("journeys");
    // Three providers were connected before; Vercel is added through Settings below.
    for (const provider of ["render", "resend", "koyeb"]) storeToken(provider, `e2e-${provider}-token`);
    app = await suite.launch();
  });
  after(() => suite?.close());


  /** Selects a provider in Settings and returns its token card. */
  async function openTokenCard(name) {
    const providers = await app.byRole("navigation", "Providers");
    await app.click(await app.byRole("button", name, { exact: false, within: providers }));
    return app.byRole("region", `${name} Integration`);
  }

  test("first start: the onboarding leads into local mode", async () => {
    await app.byRole("button", "Comenzar →");
    await suite.screenshot(app, "onboarding-welcome");
    await app.click(await app.byRole("button", "Comenzar →"));
    for (const [marker, shot] of [
      ["¿Qué es Torvane?", "onboarding-about"],
      ["Conecta los servicios que ya usas", "onboarding-integrations"],
      ["Listo en 3 pasos", "onboarding-steps"],
    ]) {
      await app.byText(marker);
      await sleep(700); // the slide's entries come in one after the other
      await suite.screenshot(app, shot);
      await app.click(await app.byRole("button", "Siguiente"));
    }
    const enter = await app.byRole("button", "Entrar en modo local", { exact: false });
    await sleep(400);
    await suite.screenshot(app, "onboarding-local-mode");
    await app.click(enter);

    await app.byText("System Overview");
    await app.byText("Local");
    assert.equal(await currentView(app), "Dashboard");
    assert.equal(await app.execute('return localStorage.getItem("torvane-has-seen-onboarding");'), "true");
    assert.equal((await app.findAllByRole("button", "Comenzar →")).length, 0);
    await sleep(500);
    await suite.screenshot(app, "shell-after-onboarding");
  });

  test("Settings: a passing token test stores the token in the keychain", async () => {
    await openView(app, "Configuración");
    await app.byText("Service Configuration");
    const card = await openTokenCard("Vercel");
    await app.type(await app.byRole("textbox", "Token de Vercel", { within: card }), "vcp_e2e_real");
    await app.click(await app.byRole("button", "Guardar y probar", { within: card }));

    await app.byText("Connected", { within: card });
    await waitFor("the token in the keychain", () => keyringToken("vercel") === "vcp_e2e_real");
    await app.byRole("button", "Vercel Connected", { within: await app.byRole("navigation", "Providers") });
    await app.byRole("button", "Probar conexión", { within: card });
    await sleep(300);
    await suite.screenshot(app, "settings-vercel-connected");
  });

  test("the dashboard fills from the providers through the host's proxy", async () => {
    await openView(app, "Dashboard");
    for (const headline of [/^\d+ deployments hoy$/, /^\d+ \/ \d+ activos$/, /^\d+ emails enviados$/, /^\d+ servicios healthy$/]) {
      await app.byText(headline);
    }
    assert.equal((await app.findAllByText("Connect in Settings")).length, 0);
    await app.byText("Render: 1 servicio(s) suspendido(s)", { exact: false });
    await sleep(800); // the bars grow in
    await suite.screenshot(app, "dashboard-populated");
  });

  test("the command palette opens with Control+K and jumps to a view", async () => {
    await openView(app, "Configuración");
    await app.pressWithControl("k");
    const search = await app.byPlaceholder(PALETTE_PLACEHOLDER);
    assert.equal(await app.execute("return document.activeElement === arguments[0];", search), true);
    await app.type(search, "notif");
    await app.byRole("option", "Notifications Vista");
    await sleep(300);
    await suite.screenshot(app, "palette-results");

    await app.pressWithControl("k");
    await app.gone("the palette", () => app.findAllByPlaceholder(PALETTE_PLACEHOLDER));
    await app.pressWithControl("k");
    assert.equal(await app.property(await app.byPlaceholder(PALETTE_PLACEHOLDER), "value"), "notif");
    await app.click(await app.byRole("option", "Notifications Vista"));
    await waitFor("the alerts view", async () => (await currentView(app)) === "Alertas");
    await app.gone("the palette", () => app.findAllByPlaceholder(PALETTE_PLACEHOLDER));
  });

  test("a provider answering 401 shows its own reason and nothing is stored", async () => {
    await suite.scenario("github", "unauthorized");
    try {
      const answer = await fetch(`${suite.mocks.origins.github}/user`, { headers: { authorization: "Bearer x" } });
      const { message } = await answer.json();
      assert.equal(answer.status, 401);

      await openView(app, "Configuración");
      const card = await openTokenCard("GitHub");
      await app.type(await app.byRole("textbox", "Token de GitHub", { within: card }), "ghp_e2e_refused");
      await app.click(await app.byRole("button", "Guardar y probar", { within: card }));
      await app.byText("Authentication Failed", { within: card });
      await app.byText(`${message}${ERROR_SUFFIX}`, { within: card });
      await app.byRole("button", "GitHub Auth Failed", { within: await app.byRole("navigation", "Providers") });
      assert.equal(keyringToken("github"), null);
      await sleep(300);
      await suite.screenshot(app, "settings-github-401");
    } finally {
      await suite.scenario("github", "ok");
    }
  });

  test("after a restart the profile and the keychain are still there", async () => {
    await suite.quit(app);
    app = await suite.launch();
    await waitFor("the live shell", () => app.execute("return document.querySelector(arguments[0]) !== null;", LIVE_SHELL));
    await app.byText("System Overview");
    assert.equal((await app.findAllByRole("button", "Comenzar →")).length, 0);
    assert.equal(await app.execute('return localStorage.getItem("torvane-has-seen-onboarding");'), "true");
    await app.byText(/^\d+ deployments hoy$/);
    await sleep(800);
    await suite.screenshot(app, "restarted-dashboard");
  });
});
