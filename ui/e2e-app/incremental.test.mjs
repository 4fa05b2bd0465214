// Long lists in the real window: a busy e-mail day and a thousand deployments. The first rows show
// while the rest is still being read, and a poll asks the provider only for what is newer than the
// list holds, told by the mock providers' request log.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openTab, openView, passOnboarding, startSuite, storeToken } from "./harness.mjs";
import { sleep, waitFor } from "./webdriver.mjs";

const TOKEN = "e2e_incremental";
// A poll comes within a minute (quicker for a list with a deployment on its way).
const NEXT_POLL = { timeoutMs: 90_000, intervalMs: 500 };

describe("long lists read a part at a time in the real window", () => {
  let suite;
  let app;
  const mock = (provider, path, init) => fetch(`${suite.mocks.origins[provider]}${path}`, init);
  /** The provider's requests since the log was last emptied, those matching `pattern`. */
  const asked = async (provider, pattern) => (await (await mock(provider, "/__mock/requests/log")).json()).requests.filter((r) => pattern.test(r));
  const emptyLog = (provider) => mock(provider, "/__mock/requests", { method: "POST" });

  before(async () => {
    suite = await startSuite("incremental");
    storeToken("resend", TOKEN);
    storeToken("vercel", TOKEN);
    for (const provider of ["resend", "vercel"]) {
      const filled = await mock(provider, "/__mock/fill", { method: "POST", body: JSON.stringify({ count: 1000 }) });
      assert.equal(filled.status, 200, `${provider} filled`);
    }
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());

  test("a busy day's first e-mails show while the day is still being read, and the next poll asks only for the newer ones", async () => {
    await openView(app, "Resend");
    await openTab(app, "Emails");
    // Rows and the note of the pages still to come, seen in one look at the document.
    const firstLook = await waitFor("the first e-mail rows", () =>
      app.execute(`
        const rows = document.querySelectorAll("[data-email]").length;
        const loading = [...document.querySelectorAll('[role="status"]')].some((el) => el.textContent.trim() === "cargando más…");
        return rows > 0 ? { rows, loading } : null;`),
    );
    assert.equal(firstLook.loading, true, "rows are shown before the last page is read");
    await suite.screenshot(app, "first-emails-while-loading");
    await app.gone("the note of more e-mails to come", () => app.findAllByText("cargando más…"), { timeoutMs: 60_000 });
    await openTab(app, "Overview");
    await app.gone("the figures still counting", () => app.findAllByText("contando…"), { timeoutMs: 60_000 });
    await app.byText("1000");
    await openTab(app, "Emails");

    await emptyLog("resend");
    await waitFor("the next poll of the e-mails", async () => (await asked("resend", /^GET \/emails/)).length > 0, NEXT_POLL);
    await sleep(3_000);
    const polled = await asked("resend", /^GET \/emails/);
    assert.deepEqual(
      polled.filter((r) => !/^GET \/emails\?limit=100&before=[^&]+$/.test(r)),
      [],
      `only the e-mails newer than the newest held: ${polled.join(", ")}`,
    );
  });

  test("the deployments tab's next poll asks for the deployments since the newest, not its pages again", async () => {
    await openView(app, "Vercel");
    await openTab(app, "Deployments");
    await app.byText("20 of 20 deployments");
    await app.click(await app.byRole("button", "Cargar más"));
    await app.byText("40 of 40 deployments");

    await emptyLog("vercel");
    await waitFor("the tab's next poll", async () => (await asked("vercel", /since=/)).length > 0, NEXT_POLL);
    assert.deepEqual(await asked("vercel", /until=/), [], "no page of the tab read again");
    await app.byText("40 of 40 deployments");
  });
});
