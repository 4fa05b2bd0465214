// The real-window suite's surroundings: the mock providers on the ports the test build was made
// with, one WebKitWebDriver, launches of the automation-enabled binary with a profile of the
// suite's own, the keyring as the host sees it, and numbered screenshots.
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { LIVE_SHELL } from "../e2e/liveShell.mjs";
import { Session, sleep, startDriver, waitFor } from "./webdriver.mjs";

const repoDir = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const resultsDir = join(repoDir, "build", "test-results", "e2e-app");
const binary = process.env.TORVANE_E2E_APP_BIN ?? join(repoDir, "build", "e2e-app", "torvane");
const recorderBinary = process.env.TORVANE_E2E_APP_RECORDER ?? join(repoDir, "build", "e2e-app", "notification_recorder");
const KEYRING_ENTRY = ["service", "Torvane"];

function secretTool(args, input) {
  return spawnSync("secret-tool", args, { input, encoding: "utf8" });
}

/** Stores a token as the host does, for providers connected before a journey starts. */
export function storeToken(provider, token) {
  const stored = secretTool(
    ["store", `--label=Torvane (${provider})`, ...KEYRING_ENTRY, "username", provider, "target", "default", "application", "torvane-vault"],
    token,
  );
  if (stored.status !== 0) throw new Error(`secret-tool store ${provider}: ${stored.stderr}`);
}

/** Reads a stored token the way the host looks it up; null when there is none. */
export function keyringToken(provider) {
  const found = secretTool(["lookup", ...KEYRING_ENTRY, "username", provider, "target", "default"]);
  return found.status === 0 ? found.stdout : null;
}

/**
 * The desktop's notification server on the private session bus (build/e2e-app's
 * notification_recorder): resolves once it owns the name. `shown` holds what it was asked to show,
 * newest last; `click(id)` and `close(id)` act as the user would on the desktop.
 */
export async function startNotificationRecorder() {
  if (!process.env.TORVANE_IN_SESSION) throw new Error("the notification recorder runs inside run.sh's private session only");
  if (!existsSync(recorderBinary)) throw new Error(`${recorderBinary} is missing: scripts/build.sh e2e-app builds it`);
  const child = spawn(recorderBinary, [], { stdio: ["pipe", "pipe", "inherit"] });
  const shown = [];
  let ready = false;
  let pending = "";
  child.stdout.setEncoding("utf8").on("data", (chunk) => {
    pending += chunk;
    const lines = pending.split("\n");
    pending = lines.pop();
    for (const line of lines) {
      if (line === "ready") ready = true;
      else shown.push(JSON.parse(line));
    }
  });
  const ended = new Promise((done) => child.once("exit", done));
  const send = (line) => child.stdin.write(`${line}\n`);
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) process.kill(child.pid, "SIGTERM");
    await ended;
  };
  try {
    await waitFor("the notification recorder to own its name", () => ready || child.exitCode !== null);
  } catch (error) {
    await stop();
    throw error;
  }
  if (!ready) throw new Error(`the notification recorder ended at start (exit ${child.exitCode})`);
  return { pid: child.pid, shown, click: (id) => send(`click ${id}`), close: (id) => send(`close ${id}`), stop };
}

/** A profile no other suite has used: its own XDG dirs for the program's web data. */
function freshProfile() {
  const dir = mkdtempSync(join(process.env.XDG_RUNTIME_DIR ?? tmpdir(), "torvane-profile-"));
  const env = { ...process.env };
  for (const [name, sub] of [["XDG_DATA_HOME", "data"], ["XDG_CACHE_HOME", "cache"], ["XDG_CONFIG_HOME", "config"]]) {
    env[name] = join(dir, sub);
    mkdirSync(env[name]);
  }
  return { dir, env };
}

/**
 * Starts what the journeys of one test file share: a first start with no tokens and an empty
 * profile. The keyring, bus and display must be the private ones of run.sh, never the user's.
 * Screenshots go to build/test-results/e2e-app/{name}/.
 */
export async function startSuite(name) {
  if (!process.env.TORVANE_IN_SESSION) {
    throw new Error("the real-window journeys run inside a private session: use ui/e2e-app/run.sh");
  }
  if (!existsSync(binary)) throw new Error(`${binary} is missing: scripts/build.sh e2e-app builds it`);
  const shotsDir = join(resultsDir, name);
  rmSync(shotsDir, { recursive: true, force: true });
  mkdirSync(shotsDir, { recursive: true });
  secretTool(["clear", ...KEYRING_ENTRY]);
  const profile = freshProfile();

  const { startMockProviders } = await import(pathToFileURL(join(repoDir, "tools", "mock-providers", "server.mjs")).href);
  const mocks = await startMockProviders();
  let driver;
  try {
    driver = await startDriver({ env: profile.env });
  } catch (error) {
    await mocks.close();
    throw error;
  }
  let shots = 0;
  const sessions = new Set();

  return {
    mocks,
    /** The profile's XDG_DATA_HOME, where the program keeps its web data and its own files. */
    dataDir: profile.env.XDG_DATA_HOME,
    /**
     * Switches a provider's answers, as the README's curl lines do; `options` are the scenario's
     * own (`retryAfter`, `times`, `delayMs`).
     */
    async scenario(provider, scenario, options = {}) {
      const res = await fetch(`${mocks.origins[provider]}/__mock/scenario`, {
        method: "POST",
        body: JSON.stringify({ scenario, ...options }),
      });
      if (!res.ok) throw new Error(`scenario ${scenario} for ${provider}: ${res.status} ${await res.text()}`);
    },
    /** Starts the binary through WebKitWebDriver and waits for the document to run in it. */
    async launch() {
      let session;
      try {
        session = await Session.open(driver, { binary });
      } catch (error) {
        throw new Error(`${error.message}\nWebKitWebDriver said:\n${driver.output().slice(-3000)}`);
      }
      sessions.add(session);
      await waitFor("the document in the window", () =>
        session.execute('return location.href === "torvane://localhost/index.html" && document.readyState === "complete";'),
      );
      return session;
    },
    /** Ends a launch: WebKitWebDriver stops the program, as a logout or a crash would. */
    async quit(session) {
      sessions.delete(session);
      await session.close();
    },
    /** Saves the window's picture as NN-name.png and returns its path. */
    async screenshot(session, shot) {
      shots += 1;
      const path = join(shotsDir, `${String(shots).padStart(2, "0")}-${shot}.png`);
      writeFileSync(path, await session.screenshot());
      return path;
    },
    async close() {
      for (const session of sessions) await session.close();
      await driver.close();
      await mocks.close();
      rmSync(profile.dir, { recursive: true, force: true });
    },
  };
}

/** The label of the sidebar row whose view is shown. */
export const currentView = (app) => app.execute('return document.querySelector("[aria-current=page]")?.textContent.trim() ?? null;');

/** Presses a sidebar row and waits until its view is the current page. */
export async function openView(app, label) {
  await app.click(await app.byRole("button", label));
  await waitFor(`${label} to be the current view`, async () => (await currentView(app)) === label);
  await sleep(450); // the views fade out and in
}

/** A first start's onboarding, slide after slide, into local mode. */
export async function passOnboarding(app) {
  await app.click(await app.byRole("button", "Comenzar →"));
  for (const marker of ["¿Qué es Torvane?", "Conecta los servicios que ya usas", "Listo en 3 pasos"]) {
    await app.byText(marker);
    await app.click(await app.byRole("button", "Siguiente"));
  }
  await app.click(await app.byRole("button", "Entrar en modo local", { exact: false }));
  await app.byText("System Overview");
}

/** The shown console tab's body; looked up afresh, as a tab change replaces it. */
export const tabPanel = (app) => app.byRole("tabpanel");

/** Presses a console tab and waits for its body to have faded in. */
export async function openTab(app, label) {
  const tab = await app.byRole("tab", label);
  await app.click(tab);
  await waitFor(`the ${label} tab to be selected`, async () => (await app.attribute(tab, "aria-selected")) === "true");
  await sleep(350); // the old body fades out, then the new one in
  await tabPanel(app);
}

// Until the old document is gone, a snapshot write it had scheduled would store its cache again.
const FORGET_CACHE_AND_RELOAD = `
const key = "TORVANE_QUERY_CACHE";
const setItem = Storage.prototype.setItem;
Storage.prototype.setItem = function (name, value) {
  if (name !== key) setItem.call(this, name, value);
};
localStorage.removeItem(key);
window.torvaneBeforeReload = true;
location.reload();
`;

/**
 * Reloads the document with its query cache forgotten, in memory and in its stored snapshot: every
 * list is asked of the provider again, through the host's proxy that outlives the reload.
 */
export async function reloadWithoutCache(app) {
  await app.execute(FORGET_CACHE_AND_RELOAD);
  await waitFor("the reloaded document", () =>
    app.execute("return window.torvaneBeforeReload === undefined && document.querySelector(arguments[0]) !== null;", LIVE_SHELL),
  );
}

const CONFIRM_LABEL = "Confirm?";

/** Presses an action button; one that asks for confirmation is pressed again once it does. */
export async function press(app, button, { confirm = false } = {}) {
  await app.click(button);
  if (!confirm) return;
  await waitFor("the button to ask for confirmation", async () => (await app.textOf(button)) === CONFIRM_LABEL);
  await app.click(button);
}

/**
 * Waits for an action button to finish: no longer busy, or gone with the row it acted on. An
 * action completes only after the refresh that follows it, so its effect is on screen then.
 */
export async function settles(app, button, what) {
  await waitFor(
    `${what} to finish`,
    async () => {
      try {
        return await app.execute('return !arguments[0].isConnected || arguments[0].getAttribute("aria-busy") !== "true";', button);
      } catch (error) {
        if (error.webdriver === "stale element reference") return true;
        throw error;
      }
    },
    { timeoutMs: 30_000 },
  );
}

// Toasts open in the window's top right corner, over the consoles' header buttons, and stay while
// the pointer rests on them; the pointer waits for them in the sidebar's empty lower part.
const POINTER_REST = { x: 100, y: 650 };

/**
 * Clicks an element as a user who waits for a toast lying over it to close, the pointer moved
 * off the toasts' corner. Anything that stays over the element fails the click in the end.
 */
export async function clickPastToasts(app, element, { timeoutMs = 30_000 } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      await app.click(element);
      break;
    } catch (error) {
      // The toast may have gone by the time it is looked for: only another element over this one fails.
      if (error.webdriver !== "element click intercepted" || Date.now() > deadline) throw error;
      await app.movePointer(POINTER_REST.x, POINTER_REST.y);
      await sleep(250);
    }
  }
  await app.movePointer(POINTER_REST.x, POINTER_REST.y);
}

// Where the element lies and whether its centre is its own to click: inside a fold that is still
// opening, the centre is clipped away (WebDriver says "not interactable") or still moving.
const PLACE = `
const el = arguments[0];
el.scrollIntoView({ block: "nearest" });
const box = el.getBoundingClientRect();
const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
return { box: [box.left, box.top, box.width, box.height].join(), own: hit !== null && el.contains(hit) };
`;

/**
 * Clicks an element that appears in an unfolding detail or panel once it has reached its place:
 * its centre its own and unmoved since the look before, as a user clicks once the fold is open.
 */
export async function clickSettled(app, element) {
  let before = null;
  await waitFor("the element to settle in its place", async () => {
    const { box, own } = await app.execute(PLACE, element);
    const still = own && box === before;
    before = box;
    return still;
  });
  await app.click(element);
}

/** The title of a provider's error panel and stale-data notice. */
export const failureTitle = (label) => `No se pudo conectar con ${label}`;

/** The provider's error panels and notices inside `within`, each as its whole text. */
export async function failureTexts(app, label, within) {
  const alerts = await app.findAllByRole("alert", failureTitle(label), { exact: false, within });
  return Promise.all(alerts.map((alert) => app.textOf(alert)));
}

/** What a failure must never be drawn as: an empty-state text or a zero figure. */
const EMPTY_OR_ZERO = [/^(No|Sin) (?!se pudo conectar)/, /^0(\s|$)/, /\(0\)/];

export async function emptyOrZeroTexts(app, within) {
  return (await app.visibleTexts({ within })).filter((text) => EMPTY_OR_ZERO.some((pattern) => pattern.test(text)));
}

/** Runs one console action as a user does (pressing, confirming where it asks) and waits for its end. */
export async function act(app, button, { confirm = false, what = "the action" } = {}) {
  await press(app, button, { confirm });
  await settles(app, button, what);
}

// What the consoles draw as one entry of a list: a table row, a service, an app card, a secret.
const ROWS = ".console-table__row, [data-service], [data-app], [data-secret]";

/** The row of a console list that holds an element (its name, a button). */
export const rowOf = (app, element) => app.closest(element, ROWS);

/** The one row of the shown lists whose text, read as a whole, matches `pattern`. */
export function rowMatching(app, pattern) {
  return waitFor(`one row matching ${pattern}`, async () => {
    const rows = await app.execute("return [...document.querySelectorAll(arguments[0])];", ROWS);
    const texts = await Promise.all(rows.map((row) => app.textOf(row)));
    const found = rows.filter((_, index) => pattern.test(texts[index]));
    if (found.length !== 1) throw new Error(`${found.length} rows match`);
    return found[0];
  });
}

/**
 * Loads a list of the console from nothing, through the host's proxy: after an action, proof
 * that its exchange left the provider's origin free for the next ones.
 */
export async function loadsAfresh(app, { view, tab, shows }) {
  await reloadWithoutCache(app);
  await openView(app, view);
  if (tab) await openTab(app, tab);
  await app.byText(shows, { within: await tabPanel(app), timeoutMs: 20_000 });
}
