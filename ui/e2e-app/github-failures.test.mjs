// GitHub's console when its provider fails: the table of tabs for failures.mjs.
import { openTab } from "./harness.mjs";
import { failureJourneys } from "./failures.mjs";

const REPO = "octocat/acme-web";

failureJourneys({
  provider: "github",
  label: "GitHub",
  tabs: [
    { tab: "Repos", shows: REPO },
    {
      // Branches are a repository's: picked from the list, which loads before the provider fails.
      tab: "Branches",
      shows: "develop",
      async before(app) {
        await openTab(app, "Repos");
        await app.byText(REPO, { timeoutMs: 20_000 });
      },
      async reach(app) {
        await app.click(await app.byRole("button", REPO, { exact: false }));
        await app.byText(`Branches — ${REPO}`, { exact: false });
      },
    },
  ],
});
