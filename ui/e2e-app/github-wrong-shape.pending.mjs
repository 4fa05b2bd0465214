// GitHub's console when its provider answers JSON of another form. Pending: the user card reads
// `{"status":"ok"}` as a user with "0 public repos" beside the repositories' panel.
import { CONSOLES } from "./consoles.mjs";
import { failureJourneys } from "./failures.mjs";

failureJourneys(CONSOLES.github, { scenarios: ["wrong-shape"], stale: false, suite: "github-wrong-shape" });
