import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startApp } from "./harness.mjs";

describe("provider consoles without a token", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, mockProviders: false });
  });
  after(() => app?.close());

  for (const [view, heading] of [
    ["vercel", "Vercel not configured"],
    ["render", "Render not configured"],
    ["resend", "Resend not configured"],
    ["koyeb", "Koyeb not configured"],
    ["github", "GitHub not configured"],
  ]) {
    test(`${view} shows only the not-configured panel, which leads to Settings`, async () => {
      const { page } = app;
      await app.openView(view, `${view}-0-not-configured`);
      assert.equal(await page.locator(".not-configured__heading").innerText(), heading);
      assert.equal(await page.locator(".console").count(), 0);
      await page.getByRole("button", { name: "Go to Settings" }).click();
      await page.locator('.sidebar [data-view="settings"].nav-row--active').waitFor();
      await page.locator(".settings").waitFor();
      assert.deepEqual(app.errors, []);
    });
  }
});
