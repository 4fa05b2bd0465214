// GitHub's console when its provider fails, walked by failures.mjs.
import { CONSOLES } from "./consoles.mjs";
import { failureJourneys } from "./failures.mjs";

failureJourneys(CONSOLES.github);
