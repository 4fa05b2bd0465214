// Adds up the counts of every suite's report into one closing line.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

const dir = process.argv[2];
let passed = 0;
let failed = 0;

const ctestFile = join(dir, "ctest.txt");
if (existsSync(ctestFile)) {
  const m = readFileSync(ctestFile, "utf8").match(/(\d+) tests? failed out of (\d+)/);
  if (m) {
    failed += Number(m[1]);
    passed += Number(m[2]) - Number(m[1]);
  }
}

// GoogleTest's own reports, from the suites run outside CTest (the sanitizer build).
for (const name of readdirSync(dir).filter((n) => /^asan-.*\.json$/.test(n))) {
  const report = JSON.parse(readFileSync(join(dir, name), "utf8"));
  failed += report.failures ?? 0;
  passed += (report.tests ?? 0) - (report.failures ?? 0) - (report.disabled ?? 0);
}

const vitestFile = join(dir, "vitest.json");
if (existsSync(vitestFile)) {
  const report = JSON.parse(readFileSync(vitestFile, "utf8"));
  passed += report.numPassedTests ?? 0;
  failed += (report.numFailedTests ?? 0) + (report.numRuntimeErrorTestSuites ?? 0);
}

// The room rules count as one check that passes, or as one failure per import that breaks them;
// a run that printed neither verdict (the tool itself failed) is one failure.
const roomsFile = join(dir, "rooms.txt");
if (existsSync(roomsFile)) {
  const text = readFileSync(roomsFile, "utf8");
  const violations = text.match(/^x (\d+) dependency violations?/m);
  if (violations) failed += Number(violations[1]);
  else if (/no dependency violations found/.test(text)) passed += 1;
  else failed += 1;
}

// One TAP report per end-to-end suite (chromium, real window).
for (const tapFile of readdirSync(dir).filter((name) => name.endsWith(".tap"))) {
  const tap = readFileSync(join(dir, tapFile), "utf8");
  passed += Number(tap.match(/^# pass (\d+)/m)?.[1] ?? 0);
  failed += Number(tap.match(/^# fail (\d+)/m)?.[1] ?? 0);
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 || passed === 0 ? 1 : 0);
