// Renders the Vercel console's deployment table with many rows in Debian's chromium and times
// what a user feels: opening the tab, narrowing it with the filter field, widening it back, and
// the frames while its body scrolls. The same steps with one page of 20 deployments run beside
// it as the baseline.
//
//   node bench/vercel_table.mjs [rows=1000] [rounds=5]
import { startApp } from "../ui/e2e/harness.mjs";
import { answerJson, openFilledTab, printFigures, ROW_FIGURES, SCROLL_FIGURES, SCROLL_STEPS, timeTable } from "./console_table.mjs";

const rows = Number(process.argv[2] ?? 1000);
const rounds = Number(process.argv[3] ?? 5);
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

/** One answer with every deployment, then an empty page, so the table holds them all at once. */
function serveDeployments(app, list) {
  answerJson(app, "/v6/deployments", (url) => ({ deployments: url.searchParams.has("until") ? [] : list }));
}

async function measure(count) {
  const app = await startApp({ seenOnboarding: true, mockProviders: false, tokens: { vercel: "vcp_bench" } });
  try {
    const list = deployments(count);
    serveDeployments(app, list);
    await openFilledTab(app.page, { view: "vercel", tab: "deployments", rowSelector: ".deployment-row", count, timeoutMs: 60_000 });
    const filtered = list.filter((d) => d.meta.githubCommitRef === "main").length;
    return await timeTable(app.page, { tab: "deployments", rowSelector: ".deployment-row", count, filter: "main", filtered, rounds, scrollSteps: SCROLL_STEPS });
  } finally {
    await app.close();
  }
}

const base = await measure(20);
const many = await measure(rows);
printFigures("vercel_table", { rows, many, baseRows: 20, base, lines: [...ROW_FIGURES, ...SCROLL_FIGURES] });
