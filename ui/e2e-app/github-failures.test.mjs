// GitHub's console when its provider fails, walked by failures.mjs. Its answers of another form
// wait in github-wrong-shape.pending.mjs.
import { CONSOLES } from "./consoles.mjs";
import { failureJourneys, SCENARIOS } from "./failures.mjs";

failureJourneys(CONSOLES.github, { scenarios: SCENARIOS.filter((scenario) => scenario !== "wrong-shape") });
