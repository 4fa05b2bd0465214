// Where a returning user's start goes inside the page: the test build (build/e2e-app/torvane) is
// started afresh each round through WebKitWebDriver, on a profile whose dashboard has stored its
// snapshot, and the page's own marks are read once the dashboard is drawn. A breakdown of the
// returning user's first content frame (returning_dashboard.mjs), so it has no baseline of its
// own and `make bench` does not run it. Run it inside a private session:
//
// With --aged-hours=N each start finds a snapshot N hours old, as a returning user's first start
// of the day does: the stored picture, then the live shell drawn from the old snapshot, then the
// dashboard's first data fetched by this start (fresh_data), each a step.
//
//   host/tests/support/headless-session.sh --wm --keyring -- node bench/start_timeline.mjs [--aged-hours=N] [rounds=7]
//   → one line per round, then "start_timeline[_aged] <step>_ms=<median>" per step (ms from the page's origin)
import { startSuite, storeToken } from "../ui/e2e-app/harness.mjs";
import { sleep, waitFor } from "../ui/e2e-app/webdriver.mjs";
import { PROVIDERS } from "../tools/mock-providers/server.mjs";
import { LIVE_SHELL } from "../ui/e2e/liveShell.mjs";
import { median } from "./median.mjs";
import { ageStoredSnapshot, storeReturningDashboard } from "./real_window.mjs";

const agedOption = process.argv.find((arg) => arg.startsWith("--aged-hours="));
const agedHours = agedOption === undefined ? 0 : Number(agedOption.slice("--aged-hours=".length));
const rounds = Number(process.argv.slice(2).find((arg) => !arg.startsWith("--")) ?? 7);

/** The steps in the order a start passes them, read in the page. */
const READ_MARKS = `
  const mark = (name) => performance.getEntriesByName(name, "mark")[0]?.startTime;
  return {
    document_parsed: performance.getEntriesByType("navigation")[0]?.domInteractive,
    picture_shown: mark("start:picture"),
    modules_run: mark("start:script"),
    snapshot_and_keychain_in: mark("start:render"),
    shell_committed: mark("start:shell"),
    first_contentful_paint: performance.getEntriesByName("first-contentful-paint")[0]?.startTime,
    fresh_data: mark("start:fresh"),
  };`;

const cardsDrawn = `return document.querySelectorAll("${LIVE_SHELL} .status-card").length >= 4
  && performance.getEntriesByName("start:shell").length > 0
  && performance.getEntriesByName("first-contentful-paint").length > 0
  && (!arguments[0] || performance.getEntriesByName("start:fresh").length > 0);`;

const STEPS = [
  "document_parsed",
  "picture_shown",
  "modules_run",
  "snapshot_and_keychain_in",
  "shell_committed",
  "first_contentful_paint",
  ...(agedHours > 0 ? ["fresh_data"] : []),
];
const label = agedHours > 0 ? "start_timeline_aged" : "start_timeline";

const suite = await startSuite("start-timeline");
try {
  for (const provider of PROVIDERS) storeToken(provider, `demo-${provider}-token`);
  const first = await suite.launch();
  await storeReturningDashboard(first);
  if (agedHours > 0) await ageStoredSnapshot(first, agedHours);
  await suite.quit(first);

  const seen = [];
  for (let round = 0; round < rounds; round++) {
    await sleep(1000);
    const session = await suite.launch();
    await waitFor("the dashboard drawn", () => session.execute(cardsDrawn, agedHours > 0), { timeoutMs: 60_000 });
    const steps = await session.execute(READ_MARKS);
    // The start wrote a fresh snapshot: the next one starts from an old one again.
    if (agedHours > 0) await ageStoredSnapshot(session, agedHours);
    await suite.quit(session);
    for (const step of STEPS) if (typeof steps[step] !== "number") throw new Error(`round ${round + 1}: no ${step}`);
    seen.push(steps);
    console.log(`round ${round + 1}: ${STEPS.map((step) => `${step}=${Math.round(steps[step])}`).join(" ")}`);
  }
  for (const step of STEPS) console.log(`${label} ${step}_ms=${Math.round(median(seen.map((steps) => steps[step])))}`);
} finally {
  await suite.close();
}
