// Start-up of a returning user: the test build (demo origins, automation on) is first run once
// through WebKitWebDriver to mark the onboarding as seen and let the dashboard fill and store its
// snapshot; then each round starts the demo build on that profile under first_paint_bench and
// times exec → the first frame with the shell and dashboard on it, alternating with the bare web
// view as baseline. Run it inside a private session with a keyring (headless-session.sh
// --keyring); the mock providers listen on the demo ports.
//
// Options after "--" are handed to first_paint_bench for one more run of each, labelled "steady"
// and "steady-bare": the dashboard left polling (idle CPU, memory growth) once it has settled.
//
//   node bench/returning_dashboard.mjs <build-dir> <script-kib> [rounds=5] [-- first_paint_bench options]
//   → lines "returning first_paint_ms=… first_content_ms=… pss_kib=…", "returning-bare …",
//     and with options "steady …", "steady-bare …"
import { execFile } from "node:child_process";
import { readdirSync, readlinkSync, realpathSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { PROVIDERS, startMockProviders } from "../tools/mock-providers/server.mjs";
import { storeToken } from "../ui/e2e-app/harness.mjs";
import { Session, startDriver, waitFor } from "../ui/e2e-app/webdriver.mjs";
import { storeReturningDashboard } from "./real_window.mjs";

const repoDir = resolve(fileURLToPath(new URL("..", import.meta.url)));
const args = process.argv.slice(2);
const split = args.includes("--") ? args.indexOf("--") : args.length;
const [buildDir, scriptKib, roundsText = "5"] = args.slice(0, split);
const steadyOptions = args.slice(split + 1);
// Other builds of the two flavours than the shared ones, when named (a helper's own build folder).
const app = process.env.TORVANE_E2E_APP_BIN ?? join(repoDir, "build", "e2e-app", "torvane");
const demo = process.env.TORVANE_DEMO_BIN ?? join(repoDir, "build", "demo", "torvane");
const firstPaint = join(resolve(buildDir), "first_paint_bench");
const bare = [join(resolve(buildDir), "baseline_webview_bench"), `--script-kib=${scriptKib}`];

/** The first start: onboarding marked as seen, dashboard filled, its snapshot written. */
async function prepareProfile() {
  const driver = await startDriver();
  try {
    const session = await Session.open(driver, { binary: app });
    try {
      await waitFor("the document", () => session.execute('return document.readyState === "complete";'), { timeoutMs: 60_000 });
      await storeReturningDashboard(session);
    } finally {
      await session.close();
    }
  } finally {
    await driver.close();
  }
}

/** Pids of the running processes started from `binary`. */
function running(binary) {
  const path = realpathSync(binary);
  return readdirSync("/proc")
    .filter((entry) => /^\d+$/.test(entry))
    .filter((pid) => {
      try {
        return readlinkSync(`/proc/${pid}/exe`) === path;
      } catch {
        return false; // gone, or not ours to read
      }
    })
    .map(Number);
}

/**
 * The program the driver launched can outlive the driver: its window, still titled like the
 * measured one, would be taken for a first frame, and two starts would share the profile.
 */
async function waitUntilGone(binary) {
  try {
    await waitFor("the prepared program to exit", () => running(binary).length === 0, { timeoutMs: 10_000 });
  } catch {
    for (const pid of running(binary)) process.kill(pid, "SIGKILL");
  }
}

const runFirstPaint = promisify(execFile);

/**
 * One start under first_paint_bench. Waited for without blocking: the mock providers answer from
 * this process, and a blocked loop would leave every request of the measured start hanging.
 */
async function measure(label, command, timeoutMs = 120_000) {
  let run;
  try {
    run = await runFirstPaint(firstPaint, command, { encoding: "utf8", timeout: timeoutMs });
  } catch (error) {
    throw new Error(`${label}: ${error.stderr || error.message}`);
  }
  const line = run.stdout.trim().split("\n").pop() ?? "";
  if (!line.startsWith("first_paint_ms=")) throw new Error(`${label}: ${run.stderr}`);
  console.log(`${label} ${line}`);
  for (const note of run.stderr.split("\n").filter((text) => text.includes("idle CPU by process"))) console.error(`${label} ${note}`);
}

const mocks = await startMockProviders();
try {
  for (const provider of PROVIDERS) storeToken(provider, `demo-${provider}-token`);
  await prepareProfile();
  await waitUntilGone(app);
  for (let round = 0; round < Number(roundsText); round++) {
    await measure("returning-bare", bare);
    await measure("returning", [demo]);
  }
  if (steadyOptions.length > 0) {
    await measure("steady", [...steadyOptions, demo], 3 * 3600_000);
    await measure("steady-bare", [...steadyOptions, ...bare], 3 * 3600_000);
  }
} finally {
  await mocks.close();
}
