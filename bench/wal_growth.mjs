// How large the local storage's write-ahead log grows while a returning user's dashboard stays
// open: the test build (demo origins, automation on) first marks the onboarding as seen and lets
// the dashboard store its snapshot, then the demo build runs on that profile against the mock
// providers for the given minutes, and the size of every "-wal" file and its database under the
// profile is printed once a minute. Then the run ends as a crash or a kill ends it (SIGKILL:
// the log is left behind) and the demo build starts again on the profile: the log is printed
// once more when the start has settled. Run it inside a private session with a keyring
// (headless-session.sh --wm --keyring) where the mock providers' ports are free; wal_growth.sh
// does all of that.
//
//   node bench/wal_growth.mjs <test-build torvane> <demo-build torvane> [minutes=60]
//   → lines "wal minute=… wal_bytes=… db_bytes=… files=…", "wal-summary first=… last=… max=…",
//     "wal-killed wal_bytes=…" and "wal-restarted wal_bytes=…"
import { spawn } from "node:child_process";
import { readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { PROVIDERS, startMockProviders } from "../tools/mock-providers/server.mjs";
import { storeToken } from "../ui/e2e-app/harness.mjs";
import { Session, sleep, startDriver, waitFor } from "../ui/e2e-app/webdriver.mjs";
import { storeReturningDashboard } from "./real_window.mjs";

const [appBinary, demoBinary, minutesText = "60"] = process.argv.slice(2);
if (!appBinary || !demoBinary) {
  console.error("usage: node bench/wal_growth.mjs <test-build torvane> <demo-build torvane> [minutes]");
  process.exit(2);
}
const profileDir = join(process.env.XDG_DATA_HOME ?? "", "torvane");

/** Every file under `dir`, with its size. */
function filesUnder(dir) {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (!entry.isFile()) continue;
    const path = join(entry.parentPath ?? entry.path, entry.name);
    try {
      found.push({ path, bytes: statSync(path).size });
    } catch {
      // gone between the listing and the look
    }
  }
  return found;
}

/** The write-ahead logs of the profile's local storage and the databases they belong to. */
function sample() {
  const files = filesUnder(profileDir).filter(({ path }) => /storage/i.test(path));
  const logs = files.filter(({ path }) => path.endsWith("-wal"));
  const databases = files.filter(({ path }) => logs.some((log) => log.path === `${path}-wal`));
  const sum = (list) => list.reduce((total, { bytes }) => total + bytes, 0);
  return { wal: sum(logs), db: sum(databases), names: logs.map(({ path }) => path.slice(profileDir.length + 1)) };
}

async function prepareProfile() {
  const driver = await startDriver();
  try {
    const session = await Session.open(driver, { binary: appBinary });
    try {
      await waitFor("the document", () => session.execute('return document.readyState === "complete";'), { timeoutMs: 60_000 });
      await storeReturningDashboard(session);
    } finally {
      await session.close();
    }
  } finally {
    await driver.close();
  }
  await sleep(3000); // the driven program ends after its session
}

const startDemo = () => spawn(demoBinary, [], { stdio: ["ignore", "ignore", "inherit"] });
const ended = (child) => new Promise((done) => (child.exitCode !== null || child.signalCode !== null ? done() : child.once("exit", done)));
/** The settled start: the dashboard has drawn and stored its first writes by then. */
const START_SETTLE_MS = 30_000;

const mocks = await startMockProviders();
let demo;
try {
  for (const provider of PROVIDERS) storeToken(provider, `demo-${provider}-token`);
  await prepareProfile();
  demo = startDemo();
  const samples = [];
  for (let minute = 0; minute <= Number(minutesText); minute++) {
    if (minute > 0) await sleep(60_000);
    if (demo.exitCode !== null) throw new Error(`the demo build ended after ${minute} min (exit ${demo.exitCode})`);
    const { wal, db, names } = sample();
    samples.push(wal);
    console.log(`wal minute=${minute} wal_bytes=${wal} db_bytes=${db} files=${names.join(",") || "-"}`);
  }
  console.log(`wal-summary first=${samples[0]} last=${samples.at(-1)} max=${Math.max(...samples)}`);

  demo.kill("SIGKILL");
  await ended(demo);
  console.log(`wal-killed wal_bytes=${sample().wal}`);
  demo = startDemo();
  await sleep(START_SETTLE_MS);
  console.log(`wal-restarted wal_bytes=${sample().wal}`);
} finally {
  if (demo && demo.exitCode === null) demo.kill("SIGTERM");
  await mocks.close();
}
