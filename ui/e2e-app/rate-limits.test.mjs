// A provider's rate limit with a short wait, in the real window: each console shows the limit with
// the time it ends, and once that time has come and the provider answers again, its data comes back
// without the user pressing anything (well before the minute's poll would bring it).
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { CONSOLES } from "./consoles.mjs";
import { failureTexts, failureTitle, openView, passOnboarding, reloadWithoutCache, startSuite, storeToken, tabPanel } from "./harness.mjs";
import { waitFor } from "./webdriver.mjs";

const WAIT_S = 3;
const LIMITED = /Rate limit alcanzado\. Se reintentará a las \d{2}:\d{2}\./;

describe("rate limits with a short wait in the real window", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("rate-limits");
    for (const { provider } of Object.values(CONSOLES)) storeToken(provider, `e2e-${provider}-limits`);
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());

  for (const { provider, label, tabs } of Object.values(CONSOLES)) {
    const [first] = tabs;
    test(`${label}: the limit says when it ends, and the data comes back by itself then`, async () => {
      await suite.scenario(provider, "rate-limited-retry-after", { retryAfter: WAIT_S });
      try {
        await reloadWithoutCache(app);
        await openView(app, label);
        const [panel] = await waitFor(`the ${label} limit`, async () => {
          const found = await failureTexts(app, label, await tabPanel(app));
          return found.length > 0 && found;
        });
        assert.match(panel, new RegExp(`^${failureTitle(label)} ${LIMITED.source} Reintentar$`));
        await suite.screenshot(app, `${provider}-limited`);
      } finally {
        await suite.scenario(provider, "ok");
      }
      await waitFor(
        `${label}'s data after the wait`,
        async () => (await failureTexts(app, label, await tabPanel(app))).length === 0 && (await app.findAllByText(first.shows)).length > 0,
        { timeoutMs: (WAIT_S + 12) * 1000 },
      );
    });
  }
});
