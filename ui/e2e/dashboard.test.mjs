import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { origins } from "./fakeHost.mjs";
import { TIMEOUT } from "./consoles.mjs";
import { startApp } from "./harness.mjs";
import { LIVE_SHELL } from "./liveShell.mjs";

const cardText = (page, provider) => page.locator(`.status-card[data-provider="${provider}"]`).innerText();

describe("dashboard without tokens", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, mockProviders: false });
    await app.page.locator(".dashboard").waitFor();
  });
  after(() => app?.close());

  test("shows four neutral cards asking for tokens, what to do first and empty traffic", async () => {
    const { page } = app;
    assert.equal(await page.locator(".status-card").count(), 4);
    assert.equal(await page.locator(".status-card--error").count(), 0);
    for (const provider of ["vercel", "render", "resend", "koyeb"]) {
      const text = await cardText(page, provider);
      assert.match(text, /Not configured/);
      assert.match(text, /Connect in Settings/);
    }
    assert.equal(await page.locator(".dashboard__banner").count(), 0);
    assert.deepEqual(await page.locator(".recent-events__title").allInnerTexts(), [
      "Conecta un proveedor en Settings para empezar a monitorear",
    ]);
    assert.match(await page.locator(".dashboard__updated").innerText(), /Actualizado —/);
    await app.screenshot("dashboard-0-no-tokens");

    await page.locator('.status-card[data-provider="koyeb"]').click();
    await page.locator(".settings").waitFor();
    assert.deepEqual(app.errors, []);
  });
});

describe("dashboard with the mock providers", () => {
  let app;
  before(async () => {
    app = await startApp({
      seenOnboarding: true,
      tokens: { vercel: "vcp_t", render: "rnd_t", resend: "re_t", koyeb: "koyeb_t" },
    });
    await app.page.locator(".dashboard").waitFor();
  });
  after(() => app?.close());

  test("sums up every provider and raises the most urgent banner", async () => {
    const { page } = app;
    await page.locator(".status-card", { hasText: "activos" }).waitFor();
    // Resend's card counts every e-mail of today: its pages arrive one after another, paced.
    await page.locator('.status-card[data-provider="resend"]', { hasText: "emails enviados" }).waitFor();
    await page.locator(".recent-events__row").nth(4).waitFor();
    // checkout-api's newest deploy failed; mailer-worker is suspended.
    await page.locator('.status-card[data-provider="render"]', { hasText: "Failed" }).waitFor(TIMEOUT);
    assert.match(
      await cardText(page, "render"),
      /Failed[\s\S]*3 \/ 5 activos[\s\S]*1 servicio\(s\) con el último deploy fallido · 1 servicio\(s\) suspendido\(s\) por cuota/,
    );
    assert.match(await cardText(page, "vercel"), /deployments hoy/);
    assert.match(await cardText(page, "resend"), /emails enviados/);
    assert.match(await cardText(page, "koyeb"), /servicios healthy/);
    assert.equal(await page.locator(".dashboard__banner strong").innerText(), "Render: 1 servicio(s) suspendido(s)");
    assert.equal(await page.locator(".recent-events__row").count(), 5);
    assert.match(await page.locator(".dashboard__updated").innerText(), /Actualizado hace un momento/);
    await page.waitForTimeout(800); // bars grow in
    await app.screenshot("dashboard-1-populated");
  });

  test("Refresh fetches every query in use again", async () => {
    const { page } = app;
    const before = app.host.calls.length;
    await page.getByRole("button", { name: "Refresh" }).click();
    // Whole addresses: Render and Koyeb share the path /v1/services and differ only in origin.
    const expected = [
      `${origins.vercel}/v7/deployments?limit=20`,
      `${origins.render}/v1/services?limit=100`,
      `${origins.resend}/emails?limit=20`,
      `${origins.koyeb}/v1/services?limit=100`,
    ];
    const fetched = () =>
      app.host.calls
        .slice(before)
        .filter((c) => c.cmd === "http.fetch")
        .map((c) => c.args.url);
    await app.until(() => expected.every((url) => fetched().includes(url)), 10_000);
    for (const url of expected) assert.ok(fetched().includes(url), `${url} not in ${fetched().join(", ")}`);
    await page.waitForFunction(() => !document.querySelector(".dashboard__spinning"));
  });

  test("keeps its picture, which the next start shows, inert, until the live shell replaces it", async () => {
    const { page } = app;
    await page.waitForFunction(() => localStorage.getItem("torvane-first-picture") !== null);
    // The main script held back: what the window shows meanwhile is the picture alone.
    const mainScript = /\/assets\/index-[\w-]+\.js$/;
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.route(mainScript, async (route) => {
      await held;
      await route.continue();
    });
    await page.reload({ waitUntil: "commit" });
    const picture = page.locator("#root > .app-shell[inert][aria-hidden=true]");
    await picture.waitFor();
    assert.equal(await picture.locator(".status-card").count(), 4);
    assert.match(await picture.locator('.status-card[data-provider="render"]').innerText(), /3 \/ 5 activos/);
    assert.equal(await page.evaluate(() => performance.getEntriesByName("start:picture").length), 1);
    await app.screenshot("dashboard-2-first-picture");

    release();
    await page.locator(LIVE_SHELL).waitFor();
    assert.equal(await page.locator("#root > *").count(), 1);
    assert.equal(await page.locator("#root [inert]").count(), 0);
    await page.unroute(mainScript);
    await page.locator('.status-card[data-provider="render"]', { hasText: "3 / 5 activos" }).waitFor();
    assert.deepEqual(app.errors, []);
  });

  test("the banner leads to the Render console", async () => {
    const { page } = app;
    await page.getByRole("button", { name: "Ver ahora" }).click();
    await page.locator('.sidebar [data-view="render"].nav-row--active').waitFor();
    assert.deepEqual(app.errors, []);
  });
});

describe("dashboard when providers fail", () => {
  let app;
  const scenario = (provider, name) =>
    fetch(new URL("/__mock/scenario", app.mocks.origins[provider]), { method: "POST", body: JSON.stringify({ scenario: name }) });
  before(async () => {
    // Started without tokens, so nothing is cached: the reload with tokens is a first start.
    app = await startApp({ seenOnboarding: true });
    await scenario("vercel", "server-error");
    await scenario("render", "server-error");
    for (const [provider, token] of Object.entries({ vercel: "vcp_t", render: "rnd_t", resend: "re_t", koyeb: "koyeb_t" })) {
      app.host.keychain.set(provider, token);
    }
    await app.page.reload();
    await app.page.locator(".dashboard").waitFor();
  });
  after(() => app?.close());

  test("on a first start, the cards, the feed and the traffic figures say which providers failed", async () => {
    const { page } = app;
    await page.locator('.status-card[data-provider="vercel"]', { hasText: "No se pudo conectar" }).waitFor(TIMEOUT);
    await page.locator('.status-card[data-provider="render"]', { hasText: "No se pudo conectar" }).waitFor(TIMEOUT);
    await page.locator('.status-card[data-provider="koyeb"]', { hasText: "servicios healthy" }).waitFor(TIMEOUT);
    const vercel = await cardText(page, "vercel");
    assert.match(vercel, /Unavailable[\s\S]*No se pudo conectar[\s\S]*Vercel respondió con el error 500\./);
    assert.doesNotMatch(vercel, /Healthy|deployments hoy/);
    const render = await cardText(page, "render");
    assert.match(render, /Render respondió con el error 500\./);
    assert.doesNotMatch(render, /activos|Todos los servicios operando correctamente/);
    assert.equal(await page.locator(".status-card--error").count(), 2);

    const feed = await page.locator(".recent-events__title").allInnerTexts();
    assert.deepEqual(feed.slice(0, 2), [
      "No se pudo conectar con Vercel. Vercel respondió con el error 500.",
      "No se pudo conectar con Render. Render respondió con el error 500.",
    ]);
    assert.ok(!feed.includes("Todos los servicios en monitoreo activo"));
    const traffic = await page.locator(".traffic-lines").innerText();
    assert.match(traffic, /Deployments activos\s+—/);
    assert.match(traffic, /Servicios totales\s+—/);
    assert.equal(await page.locator(".traffic-note").innerText(), "Sin datos de Vercel y Render.");
    await app.screenshot("dashboard-3-providers-failing");
    assert.deepEqual(app.errors, []);
  });

  test("a card whose provider fails again keeps its figures and says since when, until it answers", async () => {
    const { page } = app;
    // The failure toasts cover the header's Refresh; the traffic panel's button does the same.
    const refreshAll = page.getByRole("button", { name: "Actualizar todo" });
    await scenario("vercel", "ok");
    await refreshAll.click();
    const card = page.locator('.status-card[data-provider="vercel"]');
    await card.filter({ hasText: "deployments hoy" }).waitFor(TIMEOUT);

    await scenario("vercel", "server-error");
    await refreshAll.click();
    await card.filter({ hasText: "Stale data" }).waitFor(TIMEOUT);
    assert.match(await cardText(page, "vercel"), /deployments hoy[\s\S]*Datos de hace .* · Vercel respondió con el error 500\./);
    await app.screenshot("dashboard-4-stale-card");

    await scenario("vercel", "ok");
    await refreshAll.click();
    await card.filter({ hasNotText: "Stale data" }).filter({ hasText: "deployments hoy" }).waitFor(TIMEOUT);
    assert.deepEqual(app.errors, []);
  });
});
