// The background monitor through the real host: a stored workflow is checked on its period with
// its editor never opened, while another view shows and while the window is hidden; the tray
// item on the session bus names what is down; the start-at-login switch writes and removes the
// autostart entry in the program's own XDG config dir. The endpoint is a loopback server of this
// file that counts the probes it answers.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { currentView, openView, passOnboarding, startSuite } from "./harness.mjs";
import { storedNode, storedWorkflows } from "../e2e/storedWorkflow.mjs";
import { waitFor } from "./webdriver.mjs";

const PERIOD_MS = 2000;

/** A loopback endpoint that answers every request and counts them. */
async function countingEndpoint() {
  const endpoint = { hits: 0 };
  const server = createServer((req, res) => {
    endpoint.hits += 1;
    res.writeHead(200, { "content-type": "text/plain" }).end("ok");
  });
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  endpoint.url = `http://127.0.0.1:${server.address().port}/health`;
  endpoint.close = () => new Promise((closed) => server.close(closed));
  return endpoint;
}

/** A port nothing listens on: a probe of it is refused at once. */
async function closedPort() {
  const server = createServer();
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return port;
}

function gdbus(...args) {
  const run = spawnSync("gdbus", ["call", "--session", ...args], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`gdbus ${args.join(" ")}: ${run.stderr}`);
  return run.stdout;
}

/** The program's tray item on the session bus, and the program's pid its name carries. */
function trayItem() {
  const names = gdbus("--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames");
  const found = names.match(/org\.kde\.StatusNotifierItem-(\d+)-1/);
  return found ? { name: found[0], pid: Number(found[1]) } : null;
}

const trayProperty = (item, property) =>
  gdbus("--dest", item.name, "--object-path", "/StatusNotifierItem", "--method", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", property);

/** What a host command answers the document, or the text it rejects with. */
const hostAnswer = (app, cmd) =>
  app.execute("return window.__TORVANE__.invoke(arguments[0], {}).then(() => 'answered', (error) => String(error?.message ?? error));", cmd);

describe("the background monitor in the real window", () => {
  let suite;
  let app;
  let endpoint;
  before(async () => {
    endpoint = await countingEndpoint();
    suite = await startSuite("monitor");
    app = await suite.launch();
  });
  after(async () => {
    await suite?.close();
    await endpoint?.close();
  });

  /** Waits for `count` more probes of the endpoint than there were when called. */
  const probesGoOn = async (what, count = 2) => {
    const from = endpoint.hits;
    await waitFor(`${count} more probes ${what}`, () => endpoint.hits >= from + count, { timeoutMs: 6 * PERIOD_MS * count });
  };

  test("the onboarding leads into local mode", () => passOnboarding(app));

  test("a stored workflow is checked on its period with its editor never opened, on the dashboard and in Settings", async () => {
    const refused = await closedPort();
    const node = (id, label, healthEndpoint) => storedNode("wf-monitor", { id, label, healthEndpoint });
    const stored = storedWorkflows({
      id: "wf-monitor",
      name: "Vigilado",
      nodes: [node("api", "api", endpoint.url), node("checkout", "checkout", `http://127.0.0.1:${refused}/health`)],
      edges: [],
      settings: { pollingIntervalMs: PERIOD_MS },
    });
    await app.execute('localStorage.setItem("torvane-workflows", arguments[0]); location.reload();', stored);
    await app.byText("System Overview");
    await probesGoOn("with the dashboard shown", 3);
    assert.equal(await currentView(app), "Dashboard");

    await openView(app, "Configuración");
    await probesGoOn("with Settings shown");
    const nodes = await app.execute('return JSON.parse(localStorage.getItem("torvane-workflows")).state.workflows[0].nodes;');
    assert.deepEqual(
      nodes.map(({ label, health }) => [label, health]),
      [
        ["api", "healthy"],
        ["checkout", "unhealthy"],
      ],
    );
    await suite.screenshot(app, "settings-while-checked");
  });

  test("the tray item names what is down", async (t) => {
    const support = await hostAnswer(app, "tray.watch");
    // tray.watch without a channel is refused for its argument by a host that has it.
    if (/not found/.test(support)) return t.skip(`this host build has no tray state yet: ${support}`);
    const item = trayItem();
    assert.ok(item, "the tray item is on the session bus");
    await waitFor("the tooltip to name the node that is down", () => trayProperty(item, "ToolTip").includes("1 caído: checkout"));
    assert.match(trayProperty(item, "Status"), /NeedsAttention/);
  });

  test("the start-at-login switch writes the autostart entry into the program's config dir, and removes it", async (t) => {
    const support = await hostAnswer(app, "autostart.get");
    if (support !== "answered") return t.skip(`this host build has no start at login yet: ${support}`);
    const item = trayItem();
    assert.ok(item, "the program is found on the session bus");
    const environ = readFileSync(`/proc/${item.pid}/environ`, "utf8").split("\0");
    const configHome = environ.find((entry) => entry.startsWith("XDG_CONFIG_HOME="))?.slice("XDG_CONFIG_HOME=".length);
    assert.ok(configHome, "the program runs with the suite's XDG_CONFIG_HOME");
    const autostartDir = join(configHome, "autostart");
    const entries = () => (existsSync(autostartDir) ? readdirSync(autostartDir).filter((name) => name.endsWith(".desktop")) : []);
    assert.deepEqual(entries(), []);

    const toggle = await app.byRole("switch", "Iniciar al abrir la sesión");
    assert.equal(await app.execute('return arguments[0].getAttribute("aria-checked");', toggle), "false");
    await app.click(toggle);
    await waitFor("the switch on", async () => (await app.execute('return arguments[0].getAttribute("aria-checked");', toggle)) === "true");
    assert.equal(entries().length, 1);
    assert.match(readFileSync(join(autostartDir, entries()[0]), "utf8"), /^Exec=.*--hidden/m);
    await suite.screenshot(app, "start-at-login-on");

    await app.click(toggle);
    await waitFor("the switch off", async () => (await app.execute('return arguments[0].getAttribute("aria-checked");', toggle)) === "false");
    assert.deepEqual(entries(), []);
    assert.equal((await app.findAllByRole("alert")).length, 0);
  });

  test("the checks go on with the window hidden", async () => {
    await app.minimize();
    await waitFor("the window to be hidden", () => app.execute('return document.visibilityState === "hidden";'));
    await probesGoOn("with the window hidden");
  });
});
