import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startApp } from "./harness.mjs";

/** What has the keyboard focus, and whether a ring shows it (its own outline, or its field's frame). */
function focusedAndShown() {
  const element = document.activeElement;
  if (!element || element === document.body) return { name: "body", shown: true };
  const own = getComputedStyle(element);
  const outlined = own.outlineStyle !== "none" && Number.parseFloat(own.outlineWidth) > 0;
  const frame = element.matches("input") ? getComputedStyle(element.parentElement).boxShadow : "none";
  const name = `${element.tagName.toLowerCase()}.${[...element.classList].join(".")} ${element.textContent?.trim().slice(0, 30) ?? ""}`;
  return { name, shown: outlined || frame !== "none" };
}

/** Animations that would run for ever; a stopped document has none. */
const endlessAnimations = () =>
  document
    .getAnimations()
    .filter((animation) => animation.effect?.getComputedTiming().iterations === Infinity)
    .map((animation) => `${animation.animationName ?? "?"} on ${animation.effect?.target?.className ?? "?"}`);

/** Resolves after the page has drawn two more frames. */
const twoFrames = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));

describe("keyboard focus", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_t" } });
  });
  after(() => app?.close());

  test("every control of the shell and Settings shows a ring when Tab reaches it", async () => {
    const { page } = app;
    await app.openView("settings");
    const unseen = new Set();
    const seen = new Set();
    for (let i = 0; i < 45; i++) {
      await page.keyboard.press("Tab");
      const { name, shown } = await page.evaluate(focusedAndShown);
      seen.add(name);
      if (!shown) unseen.add(name);
    }
    assert.ok(seen.size > 20, `Tab reached only ${[...seen].join(" | ")}`);
    assert.deepEqual([...unseen], []);
  });

  test("the alerts search shows its focus", async () => {
    const { page } = app;
    await app.openView("notifications");
    const frame = page.locator(".alerts__search");
    const before = await frame.evaluate((element) => getComputedStyle(element).boxShadow);
    await page.locator(".alerts__search input").focus();
    await page.keyboard.type("deploy");
    const after = await frame.evaluate((element) => getComputedStyle(element).boxShadow);
    assert.notEqual(after, before);
    assert.match(after, /rgb\(129, 140, 248\)/);
    await app.screenshot("alerts-1-search-focus");
    assert.deepEqual(app.errors, []);
  });
});

describe("motion", () => {
  test("the dashboard's attention rings pulse a few times, not for ever", async () => {
    const app = await startApp({ seenOnboarding: true, mockProviders: false });
    try {
      await app.page.locator(".status-card__ring").first().waitFor();
      assert.deepEqual(await app.page.evaluate(endlessAnimations), []);
    } finally {
      await app.close();
    }
  });

  test("the welcome rings pulse a few times, not for ever", async () => {
    const app = await startApp({ mockProviders: false });
    try {
      const ring = app.page.locator(".welcome__ring").last();
      await ring.waitFor();
      await app.page.evaluate(twoFrames);
      const loops = await ring.evaluate((element) =>
        element.getAnimations().map((animation) => [animation.playState, animation.effect?.getComputedTiming().iterations]),
      );
      assert.deepEqual(loops, [["running", 3]]);
      assert.deepEqual(await app.page.evaluate(endlessAnimations), []);
    } finally {
      await app.close();
    }
  });

  test("reduced motion stops the welcome rings and makes view changes instant", async () => {
    const app = await startApp({ mockProviders: false, reducedMotion: "reduce" });
    try {
      const { page } = app;
      const ring = page.locator(".welcome__ring").last();
      await ring.waitFor();
      // The ring's animation starts on the next frame; read it once it has had two.
      await page.evaluate(twoFrames);
      const first = await ring.evaluate((element) => getComputedStyle(element).scale);
      await page.waitForTimeout(700);
      assert.equal(await ring.evaluate((element) => getComputedStyle(element).scale), first);
      assert.deepEqual(await page.evaluate(endlessAnimations), []);

      await page.getByRole("button", { name: "Saltar" }).click();
      await page.getByRole("button", { name: "Entrar en modo local" }).click();
      await page.locator(".dashboard").waitFor();
      await page.click('.sidebar [data-view="settings"]');
      const view = page.locator(".view-switcher__view");
      await page.locator(".settings").waitFor();
      // Two frames: a fade of 0.18 s out and in would still be far from done.
      await page.evaluate(twoFrames);
      assert.equal(await view.evaluate((element) => getComputedStyle(element).opacity), "1");
      assert.deepEqual(await page.evaluate(endlessAnimations), []);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});
