import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startApp } from "./harness.mjs";

describe("command palette", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_t", koyeb: "koyeb_t" } });
  });
  after(() => app?.close());

  const isOpen = () => app.page.locator(".palette__panel").count().then((n) => n === 1);

  test("the shortcut opens it on the dashboard too; Escape closes", async () => {
    await app.page.keyboard.press("Control+k");
    await app.page.locator(".palette__panel").waitFor();
    await app.page.keyboard.press("Escape");
    await app.page.locator(".palette__panel").waitFor({ state: "detached" });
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

  test("is a labelled modal dialog that keeps Tab inside and gives the focus back on close", async () => {
    const { page } = app;
    await app.openView("settings");
    const field = page.locator(".token-card .token-field__input").first();
    await field.click();
    await page.keyboard.type("vcp_abcdef");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft");

    await page.keyboard.press("Control+k");
    const dialog = page.getByRole("dialog", { name: "Buscar" });
    await dialog.waitFor();
    assert.equal(await dialog.getAttribute("aria-modal"), "true");
    const input = page.getByRole("combobox", { name: "Buscar deployments, servicios y emails" });
    assert.equal(await input.evaluate((element) => element === document.activeElement), true);

    await input.fill("re");
    await page.locator(".palette__row").first().waitFor();
    const focusInPanel = () => page.evaluate(() => Boolean(document.activeElement?.closest(".palette__panel")));
    const rows = await page.locator(".palette__row").count();
    // Input and clear button (the rows are options the field points at), round and round: the focus never leaves the panel.
    for (let i = 0; i < rows + 4; i++) {
      await page.keyboard.press("Tab");
      assert.equal(await focusInPanel(), true, `Tab ${i + 1}`);
    }
    for (let i = 0; i < rows + 4; i++) {
      await page.keyboard.press("Shift+Tab");
      assert.equal(await focusInPanel(), true, `Shift+Tab ${i + 1}`);
    }
    await input.focus();
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    assert.equal(await input.evaluate((element) => element === document.activeElement), true);
    await page.waitForTimeout(200);
    await app.screenshot("palette-1-keyboard-focus");

    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    assert.deepEqual(
      await field.evaluate((element) => [element === document.activeElement, element.selectionStart]),
      [true, "vcp_abcdef".length - 2],
    );
    assert.deepEqual(app.errors, []);
  });
});
