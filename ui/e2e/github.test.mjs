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
