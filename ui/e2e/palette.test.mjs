import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startApp } from "./harness.mjs";

describe("command palette", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_t", koyeb: "koyeb_t" } });
    await app.page.locator(".sidebar").waitFor();
  });
  after(() => app?.close());

  const isOpen = () => app.page.locator(".palette__panel").count().then((n) => n === 1);

  test("the shortcut does nothing outside Settings", async () => {
    await app.page.keyboard.press("Control+k");
    assert.equal(await isOpen(), false);
  });

  test("opens with the trigger and the shortcut, not with Shift; Escape closes", async () => {
    const { page } = app;
    await app.openView("settings");
    await page.locator(".palette-trigger").click();
    await page.locator(".palette__panel").waitFor();
    assert.equal(await page.locator(".palette__empty").innerText(), "Empieza a escribir para buscar...");
    await page.keyboard.press("Escape");
    await page.locator(".palette__panel").waitFor({ state: "detached" });
    await page.keyboard.press("Escape");
    assert.equal(await isOpen(), false);

    await page.keyboard.press("Control+Shift+K");
    assert.equal(await isOpen(), false);
    await page.keyboard.press("Control+k");
    await page.locator(".palette__panel").waitFor();
    await page.keyboard.press("Control+k");
    await page.locator(".palette__panel").waitFor({ state: "detached" });
  });

  test("finds views and provider objects, keeps the query, and jumps to the console", async () => {
    const { page } = app;
    await page.keyboard.press("Control+k");
    await page.getByPlaceholder("Buscar deployments, servicios, emails...").fill("zzz-nothing");
    assert.equal(await page.locator(".palette__empty").innerText(), "Sin resultados para “zzz-nothing”");

    await page.getByPlaceholder("Buscar deployments, servicios, emails...").fill("store");
    await page.locator('.palette__row[data-entry^="r-"]').first().waitFor();
    await page.waitForTimeout(300);
    await app.screenshot("palette-0-results");

    await page.keyboard.press("Escape");
    await page.locator(".palette-trigger").click();
    assert.equal(await page.getByPlaceholder("Buscar deployments, servicios, emails...").inputValue(), "store");

    await page.getByPlaceholder("Buscar deployments, servicios, emails...").fill("notif");
    assert.deepEqual(await page.locator(".palette__title").allInnerTexts(), ["Notifications"]);
    await page.locator(".palette__row").click();
    await page.locator('.sidebar [data-view="notifications"].nav-row--active').waitFor();
    await page.locator(".palette__panel").waitFor({ state: "detached" });
    assert.deepEqual(app.errors, []);
  });
});
