import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { TIMEOUT } from "./consoles.mjs";
import { startApp } from "./harness.mjs";

describe("GitHub console with the mock providers", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { github: "ghp_t" } });
    await app.page.click('.sidebar [data-view="github"]');
    await app.page.locator(".github-repo").nth(5).waitFor(TIMEOUT);
  });
  after(() => app?.close());

  test("shows the user and filters repositories over name and owner", async () => {
    const { page } = app;
    await page.locator(".github-user").waitFor(TIMEOUT);
    assert.equal(await page.locator(".github-user__counts").innerText(), "4 public repos · 2 private repos");
    assert.equal(await page.locator(".github-heading").innerText(), "Repositories (6)");
    await app.screenshot("github-1-repos");

    const filter = page.getByPlaceholder("Filter...");
    for (const [text, count] of [["DOCS", 1], ["octocat/", 6], ["nothing", 0]]) {
      await filter.fill(text);
      await page.waitForFunction((n) => document.querySelectorAll(".github-repo").length === n, count, TIMEOUT);
    }
    assert.match(await page.locator(".console-empty").innerText(), /No repos match/);
    await filter.fill("");
  });

  test("the external link opens the repository without picking it", async () => {
    const { page, context } = app;
    const card = page.locator('.github-repo[data-repo="octocat/edge-api"]');
    const popup = context.waitForEvent("page", TIMEOUT);
    await card.getByRole("link", { name: "Open octocat/edge-api" }).click();
    const opened = await popup;
    await opened.close();
    assert.equal(await page.locator('.console__tab[data-tab="repos"]').getAttribute("aria-selected"), "true");
    assert.equal(await card.getAttribute("aria-pressed"), "false");
  });

  test("picking a repository shows its branches; Change repo and Browse repos lead back", async () => {
    const { page } = app;
    await page.locator('.github-repo[data-repo="octocat/docs"]').click();
    await page.locator(".github-branch").nth(2).waitFor(TIMEOUT);
    assert.match(await page.locator(".github-heading").innerText(), /Branches — octocat\/docs/);
    assert.deepEqual(await page.locator(".github-protected").allInnerTexts(), ["Protected"]);
    await page.waitForTimeout(300);
    await app.screenshot("github-2-branches");

    await page.getByRole("button", { name: "Change repo" }).click();
    await page.getByText("Select a repo to see its branches").waitFor(TIMEOUT);
    await page.getByRole("button", { name: "Browse repos" }).click();
    await page.locator('.console__body[data-tab="repos"]').waitFor(TIMEOUT);

    // The tab button itself starts with no repository chosen.
    await page.locator('.github-repo[data-repo="octocat/infra"]').click();
    await page.locator(".github-branch").first().waitFor(TIMEOUT);
    await page.click('.console__tab[data-tab="branches"]');
    await page.getByText("Select a repo to see its branches").waitFor(TIMEOUT);
    assert.deepEqual(app.errors, []);
  });
});

describe("GitHub console when the token is rate-limited", () => {
  let app;
  const scenario = (name) => fetch(new URL("/__mock/scenario", app.mocks.origins.github), { method: "POST", body: JSON.stringify({ scenario: name }) });
  const alerts = () => app.page.locator('.console__body [role="alert"]');
  const limitText = /Rate limit alcanzado\. Se reintentará a las \d\d:\d\d\./;
  before(async () => {
    // Started without the token, so nothing is cached: the reload with it is a first start.
    app = await startApp({ seenOnboarding: true });
    await scenario("rate-limited");
    app.host.keychain.set("github", "ghp_t");
    await app.page.reload();
    await app.page.locator(".sidebar").waitFor();
    await app.page.click('.sidebar [data-view="github"]');
  });
  after(() => app?.close());

  test("says the limit and when it is tried again, once, instead of placeholders", async () => {
    const { page } = app;
    const panel = page.locator(".console__body .error-panel");
    await panel.waitFor(TIMEOUT);
    await page.waitForFunction(() => document.querySelectorAll('.console__body [aria-busy="true"]').length === 0, null, TIMEOUT);
    assert.match(await panel.innerText(), /No se pudo conectar con GitHub/);
    assert.match(await panel.innerText(), limitText);
    assert.equal(await alerts().count(), 1);
    assert.equal(await page.locator(".github-heading").innerText(), "Repositories");
    assert.equal(await page.getByText("No repositories").count(), 0);
    await app.screenshot("github-3-rate-limited");
  });

  test("Refresh brings the repositories once the limit is over; a new limit keeps them under the notice", async () => {
    const { page } = app;
    await scenario("ok");
    await page.getByRole("button", { name: "Refresh" }).click();
    await page.locator(".github-repo").first().waitFor(TIMEOUT);
    assert.equal(await alerts().count(), 0);

    await scenario("rate-limited");
    await page.getByRole("button", { name: "Refresh" }).click();
    const notice = page.locator(".console__body .stale-notice");
    await notice.waitFor(TIMEOUT);
    assert.match(await notice.innerText(), limitText);
    assert.match(await notice.innerText(), /Datos de hace/);
    assert.ok((await page.locator(".github-repo").count()) > 0);
    await app.screenshot("github-4-rate-limited-stale");

    await page.locator('.github-repo[data-repo="octocat/docs"]').click();
    await page.locator('.console__body[data-tab="branches"] .error-panel').waitFor(TIMEOUT);
    await page.waitForTimeout(300); // the panel fades in
    assert.equal(await page.getByText("No branches found").count(), 0);
    await app.screenshot("github-5-branches-rate-limited");
    assert.deepEqual(app.errors, []);
  });
});
