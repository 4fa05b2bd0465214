// Memory of the same document in Debian's headless chromium: the onboarding on a fresh profile
// (a fake host answers the bridge), as the host's own start-up figure shows it. Sums the
// proportional set size of the browser and every process under it, three seconds after the
// onboarding is drawn, and prints the median of the rounds.
//
//   node bench/chromium_memory.mjs [rounds=3]   → pss_kib=<n>
import { readdirSync, readFileSync } from "node:fs";
import { startApp } from "../ui/e2e/harness.mjs";

const rounds = Number(process.argv[2] ?? 3);

function parentOf(pid) {
  try {
    // The command name may hold spaces and brackets: the parent follows the last ")".
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return -1;
  }
}

function pssKib(pid) {
  try {
    const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0; // gone meanwhile
  }
}

function cmdline(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, "utf8");
  } catch {
    return "";
  }
}

/** The browser started with `profileDir` and all its descendants. */
function browserTree(profileDir) {
  const pids = readdirSync("/proc").filter((name) => /^\d+$/.test(name)).map(Number);
  const roots = pids.filter((pid) => cmdline(pid).includes(profileDir) && !cmdline(pid).includes("--type="));
  const tree = new Set(roots);
  for (let grew = true; grew; ) {
    grew = false;
    for (const pid of pids) {
      if (!tree.has(pid) && tree.has(parentOf(pid))) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  return [...tree];
}

async function measure() {
  const app = await startApp();
  try {
    await app.page.locator(".onboarding").first().waitFor({ timeout: 30_000 });
    await app.page.waitForTimeout(3000);
    return browserTree(app.profileDir).reduce((sum, pid) => sum + pssKib(pid), 0);
  } finally {
    await app.close();
  }
}

const figures = [];
for (let round = 0; round < rounds; round++) figures.push(await measure());
figures.sort((a, b) => a - b);
console.log(`pss_kib=${figures[Math.floor(figures.length / 2)]}`);
