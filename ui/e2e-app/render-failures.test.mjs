// Render's console when its provider fails: the table of tabs for failures.mjs.
import { failureJourneys } from "./failures.mjs";

failureJourneys({
  provider: "render",
  label: "Render",
  tabs: [
    { tab: "Overview", shows: "ops@acme.dev · Team" },
    { tab: "Services", shows: "nightly-report" },
    { tab: "Deployments", shows: "Fix checkout rounding" },
  ],
});
