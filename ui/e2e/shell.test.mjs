import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startApp } from "./harness.mjs";
import { LIVE_SHELL } from "./liveShell.mjs";

const NAV_VIEWS = ["dashboard", "vercel", "render", "resend", "koyeb", "github", "topology", "notifications", "settings"];

describe("first start", () => {
  let app;
  before(async () => {
    app = await startApp({ tokens: { render: "rnd_token" } });
  });
  after(() => app?.close());

  test("shows the onboarding, walks its slides and enters local mode into the shell", async () => {
    const { page } = app;
    await page.getByText("Comenzar →").waitFor();
    await app.screenshot("onboarding-0-welcome");
    await page.getByText("Comenzar →").click();
    for (const [slide, marker] of [
      [1, "¿Qué es Torvane?"],
      [2, "Conecta los servicios que ya usas"],
      [3, "Listo en 3 pasos"],
    ]) {
      await page.getByText(marker).waitFor();
      await page.waitForTimeout(700); // let the staggered entries finish before the picture
      await app.screenshot(`onboarding-${slide}`);
      await page.getByLabel("Siguiente").click();
    }
    await page.getByText("Entrar en modo local").waitFor();
    assert.equal(await page.getByText("Saltar").count(), 0);
    await page.waitForTimeout(400);
    await app.screenshot("onboarding-4-local-mode");
    assert.equal(await page.evaluate(() => localStorage.getItem("torvane-has-seen-onboarding")), null);

    await page.getByText("Entrar en modo local").click();
    await page.locator(".app-shell .sidebar__badge", { hasText: "Local" }).waitFor();
    assert.equal(await page.evaluate(() => localStorage.getItem("torvane-has-seen-onboarding")), "true");
    await page.locator('[data-view="render"] .service-dot--ok').waitFor();
    assert.equal(await page.locator(".service-dot--ok").count(), 1);
    assert.equal(await page.locator(".service-dot--idle").count(), 4);
    await app.screenshot("shell-dashboard");
    assert.deepEqual(app.errors, []);
  });

  test("a reload with the flag stored goes straight to the shell", async () => {
    const { page } = app;
    await page.reload();
    await page.locator(`${LIVE_SHELL} .sidebar__badge`, { hasText: "Local" }).waitFor();
    assert.equal(await page.locator(".onboarding").count(), 0);
    const tokenLoads = app.host.calls.filter((c) => c.cmd === "get_token").map((c) => c.args.service);
    // One keychain read on the first start and one after the reload.
    assert.equal(tokenLoads.length, 10);
    assert.deepEqual(tokenLoads.slice(0, 5), ["vercel", "render", "resend", "koyeb", "github"]);
  });

  test("every nav row activates its view without a page error", async () => {
    const { page } = app;
    for (const view of NAV_VIEWS) {
      await app.openView(view);
      assert.equal(await page.locator(".nav-row--active").getAttribute("data-view"), view);
    }
    assert.deepEqual(app.errors, []);
  });
});

describe("skip", () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(() => app?.close());

  test("stores the flag at once, so a reload before local mode skips the onboarding", async () => {
    const { page } = app;
    await page.getByText("Comenzar →").click();
    await page.getByText("Saltar").click();
    await page.getByText("Entrar en modo local").waitFor();
    assert.equal(await page.getByLabel("Siguiente").count(), 0);
    assert.equal(await page.evaluate(() => localStorage.getItem("torvane-has-seen-onboarding")), "true");
    await page.reload();
    await page.locator(".app-shell").waitFor();
    assert.equal(await page.locator(".service-dot--ok").count(), 0);
  });

  test("fetches the first screen's fonts once each, every one asked for by the page head", async () => {
    const { page } = app;
    await page.evaluate(() => document.fonts.ready);
    const requests = await page.evaluate(() =>
      performance
        .getEntriesByType("resource")
        .filter((entry) => entry.name.endsWith(".woff2"))
        .map((entry) => [entry.name.split("/").pop().replace(/-[\w-]{8}\.woff2$/, ""), entry.initiatorType]),
    );
    const faces = requests.map(([face]) => face);
    assert.deepEqual(faces, [...new Set(faces)], "a face fetched twice");
    // A face the shell draws but the head does not preload arrives after the first layout.
    assert.deepEqual(
      requests.filter(([, initiator]) => initiator !== "link"),
      [],
      "faces found only by the first layout",
    );
    const preloaded = [
      "geist-mono-latin-400-normal",
      "geist-sans-latin-400-normal",
      "geist-sans-latin-500-normal",
      "geist-sans-latin-600-normal",
      "geist-sans-latin-700-normal",
      "mochiy-pop-one-latin-400-normal",
    ];
    assert.deepEqual([...faces].sort(), preloaded);
  });
});
