// Renders the Vercel console's deployment table with many rows and times what a user feels:
// opening the tab, narrowing it with the filter field, widening it back, and the frames while its
// body scrolls. The same steps with one page of 20 deployments run beside it as the baseline. By
// default in Debian's chromium, the deployments all in one answer of the fake host; with --window
// in the real window of the test build, inside a private session, the mock provider holding them
// and the tab loading them page after page as a user would.
//
//   node bench/vercel_table.mjs [rows=1000] [rounds=5]
//   host/tests/support/headless-session.sh --wm --keyring -- node bench/vercel_table.mjs --window
import { answerJson, measureTable, printFigures, tableArgs } from "./console_table.mjs";

const { rows, rounds, inWindow } = tableArgs(process.argv);
const PROJECTS = ["acme-web", "docs", "edge-api", "dashboard"];
const STATES = ["READY", "READY", "READY", "ERROR", "BUILDING", "CANCELED"];

function deployments(count) {
  const now = Date.now();
  return Array.from({ length: count }, (_, i) => ({
    uid: `dpl_${String(i).padStart(6, "0")}`,
    name: PROJECTS[i % PROJECTS.length],
    url: `${PROJECTS[i % PROJECTS.length]}-${i}.example.app`,
    createdAt: now - i * 600_000,
    buildingAt: now - i * 600_000 + 1000,
    readyAt: now - i * 600_000 + 60_000,
    readyState: STATES[i % STATES.length],
    target: i % 3 === 0 ? "production" : "preview",
    meta: { githubCommitRef: i % 2 ? "main" : `feature/${i}`, githubCommitMessage: `Change number ${i}`, githubCommitOrg: "acme", githubCommitRepo: "web" },
  }));
}

const TABLE = { provider: "vercel", view: "vercel", tab: "deployments", rowSelector: ".deployment-row", more: ".deployments__footer .console-button", filter: "main", rounds };

/** One answer with every deployment, then an empty page, so the table holds them all at once. */
function serveInChromium(app, count) {
  const list = deployments(count);
  answerJson(app, "/v6/deployments", (url) => ({ deployments: url.searchParams.has("until") ? [] : list }));
  return { filtered: list.filter((d) => d.meta.githubCommitRef === "main").length };
}

const measure = (count) => measureTable({ ...TABLE, count, inWindow, serveInChromium, timeoutMs: 60_000 });
const base = await measure(20);
const many = await measure(rows);
printFigures(`vercel_table${inWindow ? " (real window)" : ""}`, { rows, many, baseRows: 20, base, inWindow });
