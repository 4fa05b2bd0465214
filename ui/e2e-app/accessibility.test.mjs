// What a screen reader is given in the real window: WebKitGTK's own roles and names, read through
// WebDriver's computed role and label, and the window's tree on the session's accessibility bus,
// read through AT-SPI as a reader does.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";

// The private session turns GTK's accessibility bridge off; without it the window never joins the
// registry (WebKit starts the accessibility bus all the same), so this file's launches keep it on.
delete process.env.NO_AT_BRIDGE;
const { openView, passOnboarding, startSuite, storeToken } = await import("./harness.mjs");
const { sleep, waitFor } = await import("./webdriver.mjs");

const APPLICATION = "dev.torvane.Torvane";
const TREE_SCRIPT = fileURLToPath(new URL("./support/atspi_tree.py", import.meta.url));
const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
const KEYS = { down: "\uE015", up: "\uE013", enter: "\uE007" };

/** The window's accessible objects as AT-SPI gives them: {role, name, description}, in tree order. */
function accessibilityTree() {
  const run = spawnSync("/usr/bin/python3", [TREE_SCRIPT, APPLICATION], { encoding: "utf8", timeout: 30_000 });
  if (run.error) throw new Error(`${TREE_SCRIPT}: ${run.error.message} (scripts/setup.sh installs python3-gi and gir1.2-atspi-2.0)`);
  if (run.status !== 0) throw new Error(`${TREE_SCRIPT} exited ${run.status}: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

/** The role and the name the engine computes for an element, as assistive technology gets them. */
async function computed(app, element) {
  const id = element[ELEMENT];
  const [role, label] = await Promise.all([
    app.send("GET", `/element/${id}/computedrole`),
    app.send("GET", `/element/${id}/computedlabel`),
  ]);
  return { role, label };
}

const SIDEBAR_STATES = {
  Vercel: "Conectado",
  Render: "Requiere atención",
  Resend: "Con errores",
  Koyeb: "Sin configurar",
  GitHub: "Sin configurar",
};

describe("the real window for a screen reader", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("accessibility");
    for (const provider of ["vercel", "render", "resend"]) storeToken(provider, `e2e-${provider}-token`);
    // Render refuses its token (the user must act) and Resend fails (an outage): each dot says so.
    await suite.scenario("render", "unauthorized");
    await suite.scenario("resend", "server-error");
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());

  test("the sidebar rows are named by their view and described by their dot, on the accessibility bus", async () => {
    const rows = await waitFor(
      "every provider row in the tree with its state",
      () => {
        const buttons = accessibilityTree().filter((node) => node.role === "push button" && node.name in SIDEBAR_STATES);
        const described = Object.fromEntries(buttons.map((node) => [node.name, node.description]));
        return JSON.stringify(described) === JSON.stringify(SIDEBAR_STATES) && buttons;
      },
      { timeoutMs: 30_000, intervalMs: 500 },
    ).catch(async (error) => {
      const seen = accessibilityTree().filter((node) => node.role === "push button");
      throw new Error(`${error.message}\nthe tree's buttons: ${JSON.stringify(seen)}`);
    });
    // One row per provider: the state is a description, never a second name.
    assert.equal(rows.length, Object.keys(SIDEBAR_STATES).length);
    await suite.screenshot(app, "sidebar-states");
  });

  test("the dashboard's charts state their figures: on their own as images, inside a card in its name", async () => {
    const DAYS = /Deployments por día: hace 7 días \d+, (hace \d días \d+, ){5}ayer \d+, hoy \d+$/;
    const traffic = await app.execute('return document.querySelector(".traffic-bars");');
    const { role, label } = await computed(app, traffic);
    assert.equal(role, "image");
    assert.match(label, /^Deployments y emails por día: hace 5 días \d+, (hace \d días \d+, ){3}ayer \d+, hoy \d+$/);
    // A button's content is presentational to the engine: the card's bars are words of its name.
    const card = await app.execute('return document.querySelector(".status-card[data-provider=vercel]");');
    const read = await computed(app, card);
    assert.equal(read.role, "button");
    assert.match(read.label, new RegExp(`^Vercel .*${DAYS.source}`));
  });

  test("a token field is named by its provider and a console's filter by its console", async () => {
    await openView(app, "Configuración");
    const card = await app.byRole("region", "Vercel Integration");
    const token = await app.execute('return arguments[0].querySelector("input[type=password]");', card);
    assert.equal((await computed(app, token)).label, "Token de Vercel");

    await openView(app, "Vercel");
    const filter = await app.byPlaceholder("Filter...");
    assert.deepEqual(await computed(app, filter), { role: "textbox", label: "Buscar en Vercel" });
    const tab = await app.byRole("tab", "Env Vars");
    assert.equal(await app.execute('return arguments[0].closest("[lang]").lang;', tab), "en");
  });

  test("the command palette is a combobox whose options Down, Up and Enter work", async () => {
    await openView(app, "Configuración");
    await app.pressWithControl("k");
    const field = await app.byRole("combobox", "Buscar deployments, servicios y emails");
    assert.equal((await computed(app, field)).role, "combobox");
    await app.type(field, "e");
    const pointed = async () => {
      const option = await app.execute('return document.getElementById(arguments[0].getAttribute("aria-activedescendant"));', field);
      return { ...(await computed(app, option)), selected: await app.attribute(option, "aria-selected") };
    };
    const options = await waitFor("a few options", async () => {
      const found = await app.findAllByRole("option");
      return found.length >= 3 && found;
    });
    const labels = await Promise.all(options.slice(0, 3).map(async (option) => (await computed(app, option)).label));
    assert.deepEqual(await pointed(), { role: "option", label: labels[0], selected: "true" });
    await app.type(field, KEYS.down + KEYS.down);
    assert.deepEqual(await pointed(), { role: "option", label: labels[2], selected: "true" });
    await app.type(field, KEYS.up);
    assert.deepEqual(await pointed(), { role: "option", label: labels[1], selected: "true" });
    await sleep(200);
    await suite.screenshot(app, "palette-highlighted");

    await app.execute("arguments[0].select();", field);
    await app.type(field, "notif");
    await waitFor("the alerts view's option", async () => (await pointed()).label === "Notifications Vista");
    await app.type(field, KEYS.enter);
    await waitFor("the alerts view", async () => (await app.execute('return document.querySelector("[aria-current=page]")?.dataset.view;')) === "notifications");
    await app.gone("the palette", () => app.findAllByRole("combobox", "Buscar deployments, servicios y emails"));
  });
});
