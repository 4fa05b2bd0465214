// Writes the files made from config/bridge-contract.json; with --check, writes nothing and fails
// when a committed one differs from what the contract makes.
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { CPP_FILE, TYPESCRIPT_FILE, cppOf, readContract, typescriptOf } from "./bridgeContract.mjs";

const contract = readContract();
const outputs = [
  [TYPESCRIPT_FILE, typescriptOf(contract)],
  [CPP_FILE, cppOf(contract)],
];
const check = process.argv.includes("--check");
let stale = false;
for (const [file, text] of outputs) {
  const current = (() => {
    try {
      return readFileSync(file, "utf8");
    } catch {
      return null;
    }
  })();
  if (current === text) continue;
  if (check) {
    console.error(`${fileURLToPath(file)} is not what config/bridge-contract.json makes: run node ui/scripts/generate-bridge-contract.mjs`);
    stale = true;
  } else {
    writeFileSync(file, text);
  }
}
process.exit(stale ? 1 : 0);
