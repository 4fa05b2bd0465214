// Vercel's console when its provider fails: the table of tabs for failures.mjs.
import { failureJourneys } from "./failures.mjs";

failureJourneys({
  provider: "vercel",
  label: "Vercel",
  tabs: [
    { tab: "Overview", shows: "Based on 14 completed deploys" },
    { tab: "Deployments", shows: "Fix header layout on mobile" },
    { tab: "Projects", shows: "acme-web" },
    {
      tab: "Env Vars",
      shows: "DATABASE_URL",
      back: "Select a project to view its environment variables",
      async pick(app) {
        await app.click(await app.byRole("button", "Select project"));
        await app.click(await app.byRole("option", "acme-web", { exact: false }));
      },
    },
  ],
});
