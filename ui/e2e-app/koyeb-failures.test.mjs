// Koyeb's console when its provider fails: the table of tabs for failures.mjs.
import { failureJourneys } from "./failures.mjs";

failureJourneys({
  provider: "koyeb",
  label: "Koyeb",
  tabs: [
    { tab: "Overview", shows: "3 apps · 5 services" },
    { tab: "Apps", shows: "shop" },
    { tab: "Deployments", shows: "Add metrics endpoint" },
    { tab: "Secrets", shows: "ghcr-pull" },
  ],
});
