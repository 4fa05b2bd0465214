// The real-window suite's surroundings: the mock providers on the ports the test build was made
// with, one WebKitWebDriver, launches of the automation-enabled binary, the keyring as the host
// sees it, and numbered screenshots under build/test-results/e2e-app/.
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { Session, startDriver, waitFor } from "./webdriver.mjs";

const repoDir = resolve(fileURLToPath(new URL("../..", import.meta.url)));
export const resultsDir = join(repoDir, "build", "test-results", "e2e-app");
const binary = process.env.TORVANE_E2E_APP_BIN ?? join(repoDir, "build", "e2e-app", "torvane");

/** Stores a token as the host does, for providers connected before the journey starts. */
export function storeToken(provider, token) {
  const stored = spawnSync(
    "secret-tool",
    ["store", `--label=Torvane (${provider})`, "service", "Torvane", "username", provider, "target", "default", "application", "torvane-vault"],
    { input: token, encoding: "utf8" },
  );
  if (stored.status !== 0) throw new Error(`secret-tool store ${provider}: ${stored.stderr}`);
}

/** Reads a stored token the way the host looks it up; null when there is none. */
export function keyringToken(provider) {
  const found = spawnSync("secret-tool", ["lookup", "service", "Torvane", "username", provider, "target", "default"], {
    encoding: "utf8",
  });
  return found.status === 0 ? found.stdout : null;
}

/**
 * Starts what every journey shares. The keyring, bus, display and XDG dirs must be the private
 * ones of the test session, never the user's own.
 */
export async function startSuite() {
  if (!process.env.TORVANE_IN_SESSION) {
    throw new Error("the real-window journeys run inside a private session: use ui/e2e-app/run.sh");
  }
  if (!existsSync(binary)) throw new Error(`${binary} is missing: scripts/build.sh e2e-app builds it`);
  rmSync(resultsDir, { recursive: true, force: true });
  mkdirSync(resultsDir, { recursive: true });

  const { startMockProviders } = await import(pathToFileURL(join(repoDir, "tools", "mock-providers", "server.mjs")).href);
  const mocks = await startMockProviders();
  let driver;
  try {
    driver = await startDriver();
  } catch (error) {
    await mocks.close();
    throw error;
  }
  let shots = 0;
  const sessions = new Set();

  return {
    mocks,
    /** Switches a provider's answers, as the README's curl lines do. */
    async scenario(provider, scenario) {
      const res = await fetch(`${mocks.origins[provider]}/__mock/scenario`, {
        method: "POST",
        body: JSON.stringify({ scenario }),
      });
      if (!res.ok) throw new Error(`scenario ${scenario} for ${provider}: ${res.status} ${await res.text()}`);
    },
    /** Starts the binary through WebKitWebDriver and waits for the document to run in it. */
    async launch() {
      const session = await Session.open(driver, { binary });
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
    async screenshot(session, name) {
      shots += 1;
      const path = join(resultsDir, `${String(shots).padStart(2, "0")}-${name}.png`);
      writeFileSync(path, await session.screenshot());
      return path;
    },
    async close() {
      for (const session of sessions) await session.close();
      await driver.close();
      await mocks.close();
    },
  };
}
