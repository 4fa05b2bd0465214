// The real window of the test build (build/e2e-app/torvane), driven through WebKitWebDriver inside
// a private session (host/tests/support/headless-session.sh --wm --keyring), with the mock
// providers of the real-window suite; and the processor time of that window's web process.
import { readdirSync, readFileSync } from "node:fs";
import { LIVE_SHELL } from "../ui/e2e/liveShell.mjs";

/** Starts the document again as a returning user's: the onboarding marked as seen. */
const RELOAD_AS_RETURNING = 'localStorage.setItem("torvane-has-seen-onboarding", "true"); location.reload();';

/**
 * Starts the window with these tokens in the keyring. `prepare(mocks)` runs before the window
 * starts, e.g. to fill a mock provider's list. Returns `run(fn, arg)`, which runs a page function
 * and resolves to what it returns (or resolves to), `reload(selector)`, which starts the document
 * again as a returning user's and waits for the live shell and `selector`, and `close()`.
 */
export async function openWindow(name, { tokens = {}, prepare = async () => {}, timeoutMs = 60_000 } = {}) {
  const { startSuite, storeToken } = await import("../ui/e2e-app/harness.mjs");
  const { waitFor } = await import("../ui/e2e-app/webdriver.mjs");
  const suite = await startSuite(name);
  try {
    for (const [provider, token] of Object.entries(tokens)) storeToken(provider, token);
    await prepare(suite.mocks);
    const session = await suite.launch();
    // A page function may take longer than the driver's default of 30 s (a table loading page
    // after page); the steps bound themselves, this only keeps a hung one from hanging the run.
    await session.send("POST", "/timeouts", { script: 300_000 });
    const run = (fn, arg) => session.execute(`return (${fn})(arguments[0]);`, arg);
    // The old document answers until the new one replaces it: a mark left on it tells them apart.
    const reload = async (selector) => {
      await session.execute(`window.__benchOldDocument = true; ${RELOAD_AS_RETURNING}`);
      await waitFor(
        `${selector} in the reloaded document`,
        () =>
          session.execute(
            "return !window.__benchOldDocument && document.querySelector(arguments[0]) !== null && document.querySelector(arguments[1]) !== null;",
            LIVE_SHELL,
            selector,
          ),
        { timeoutMs },
      );
    };
    return { run, reload, close: () => suite.close() };
  } catch (error) {
    await suite.close();
    throw error;
  }
}

/**
 * Makes the profile of the window `session` drives a returning user's: the onboarding marked as
 * seen, the document started again, the dashboard filled and its snapshot stored.
 */
export async function storeReturningDashboard(session, { timeoutMs = 60_000 } = {}) {
  const { sleep, waitFor } = await import("../ui/e2e-app/webdriver.mjs");
  await session.execute(RELOAD_AS_RETURNING);
  await waitFor("the dashboard's cards", () => session.execute('return document.querySelectorAll(".status-card").length >= 4;'), { timeoutMs });
  await waitFor("the stored snapshot", () => session.execute('return (localStorage.getItem("TORVANE_QUERY_CACHE") ?? "").length > 1000;'), {
    timeoutMs,
  });
  await waitFor("the stored first picture", () => session.execute('return localStorage.getItem("torvane-first-picture") !== null;'), { timeoutMs });
  await sleep(2000); // the snapshot is written at most once a second
}

/**
 * Moves the stored snapshot `hours` back in time, as if the window had last been open then: its
 * own time and every entry's fetch time. The next start shows it and then asks for fresh data,
 * as a returning user's start in the morning does. Quit the session right after: a poll that
 * brings other data would write a fresh snapshot over it.
 */
export async function ageStoredSnapshot(session, hours) {
  const aged = await session.execute(
    `const text = localStorage.getItem("TORVANE_QUERY_CACHE");
     if (text === null) return false;
     const back = arguments[0] * 3600000;
     const snapshot = JSON.parse(text);
     snapshot.timestamp -= back;
     for (const entry of snapshot.clientState.queries) entry.state.dataUpdatedAt -= back;
     localStorage.setItem("TORVANE_QUERY_CACHE", JSON.stringify(snapshot));
     return true;`,
    hours,
  );
  if (!aged) throw new Error("no stored snapshot to age");
}

/** Replaces a mock provider's long list with `count` items (its control endpoint). */
export async function fillMock(mocks, provider, count) {
  const res = await fetch(`${mocks.origins[provider]}/__mock/fill`, { method: "POST", body: JSON.stringify({ count }) });
  if (!res.ok) throw new Error(`filling ${provider} with ${count}: ${res.status} ${await res.text()}`);
}

const procField = (pid, file, pattern) => readFileSync(`/proc/${pid}/${file}`, "utf8").match(pattern)?.[1];

/** Whether process `pid` runs under process `ancestor`. */
function descendsFrom(pid, ancestor) {
  for (let at = pid; Number(at) > 1; at = procField(at, "status", /PPid:\s+(\d+)/)) if (at === String(ancestor)) return true;
  return false;
}

/** The web process of the window this run started (this process → driver → program → web process). */
export function ownWebProcess() {
  const found = readdirSync("/proc").filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("WebKitWebProcess") && descendsFrom(pid, process.pid);
    } catch {
      return false; // gone while we looked
    }
  });
  if (found.length !== 1) throw new Error(`expected one web process under this run, found ${found.length}`);
  return found[0];
}

/** Processor time the process's main thread has run, in ms. */
export const mainThreadMs = (pid) => Number(readFileSync(`/proc/${pid}/schedstat`, "utf8").split(" ")[0]) / 1e6;
