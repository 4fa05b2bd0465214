import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startApp } from "./harness.mjs";
import { storedEdge, storedNode, storedWorkflows } from "./storedWorkflow.mjs";

const rowSources = (page) =>
  page.locator(".alert-row__title strong").allInnerTexts().then((names) => [...new Set(names)].sort());

describe("alerts view", () => {
  let app;
  before(async () => {
    app = await startApp({
      seenOnboarding: true,
      tokens: { vercel: "vcp_t", render: "rnd_t", resend: "re_t", koyeb: "koyeb_t" },
    });
  });
  after(() => app?.close());

  test("lists the feed with counts from all of it", async () => {
    const { page } = app;
    await app.openView("notifications", "alerts-0-feed");
    await page.locator(".alert-row").first().waitFor();
    const counts = await page.locator(".count-pill").allInnerTexts();
    assert.equal(counts.length, 3);
    const total = counts.reduce((sum, text) => sum + Number(text.match(/\d+/)[0]), 0);
    assert.equal(await page.locator(".alert-row").count(), total);
    // Today's time of day, or the day and time of an older event.
    assert.match(await page.locator(".alert-row").first().innerText(), /^(\d\d:\d\d:\d\d|\d{1,2} \p{L}+, \d\d:\d\d)\n/u);
    // The row names its provider once, in bold, before the dash.
    const title = await page.locator(".alert-row__title").first().innerText();
    assert.match(title, /^(Vercel|Render|Resend|Koyeb) — /);
    assert.doesNotMatch(title, /— .*—/);
    await page.waitForTimeout(600);
    await app.screenshot("alerts-0-feed");
  });

  test("filters by provider, severity and search text", async () => {
    const { page } = app;
    await page.getByLabel("Provider").selectOption("render");
    assert.deepEqual(await rowSources(page), ["Render"]);
    // Render's errors: the service whose newest deploy failed, nothing of another provider.
    await page.getByLabel("Severity").selectOption("error");
    assert.deepEqual(await rowSources(page), ["Render"]);
    assert.match(await page.locator(".alert-row__title").first().innerText(), /deploy failed/i);
    await page.getByPlaceholder("Filter events...").fill("no such event");
    assert.equal(await page.locator(".alert-row").count(), 0);
    assert.equal(await page.locator(".alerts-feed__empty").innerText(), "No events match the current filters.");
    await page.getByLabel("Provider").selectOption("all");
    await page.getByLabel("Severity").selectOption("all");
    await page.getByPlaceholder("Filter events...").fill("koyeb");
    assert.deepEqual(await rowSources(page), ["Koyeb"]);
    await app.screenshot("alerts-1-filtered");
  });

  test("clearing empties the list but keeps the counts, until the view is entered again", async () => {
    const { page } = app;
    await page.getByPlaceholder("Filter events...").fill("");
    const counts = await page.locator(".count-pill").allInnerTexts();
    await page.getByRole("button", { name: "Clear history" }).click();
    assert.equal(await page.locator(".alerts-feed__empty").innerText(), "History cleared. New events will appear here.");
    assert.deepEqual(await page.locator(".count-pill").allInnerTexts(), counts);
    assert.equal(await page.getByRole("button", { name: "Clear all events" }).count(), 0);
    await app.screenshot("alerts-2-cleared");

    await app.openView("dashboard");
    await app.openView("notifications");
    assert.ok((await page.locator(".alert-row").count()) > 0);
    assert.deepEqual(app.errors, []);
  });
});

describe("desktop notifications", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { vercel: "vcp_t", render: "rnd_secret_t" } });
  });
  after(() => app?.close());

  test("are off until switched on in Settings, and the test button sends one", async () => {
    const { page } = app;
    await app.openView("settings");
    const toggle = page.getByRole("switch", { name: "Notificaciones del sistema" });
    assert.equal(await toggle.getAttribute("aria-checked"), "false");
    await toggle.click();
    assert.equal(await toggle.getAttribute("aria-checked"), "true");
    await page.getByRole("button", { name: "Enviar prueba" }).click();
    await page.getByRole("button", { name: "Enviar prueba" }).and(page.locator(":enabled")).waitFor();
    assert.deepEqual(app.host.notifications, [{ title: "Torvane", body: "Las notificaciones del sistema funcionan.", target: "alerts" }]);
    await app.screenshot("alerts-3-desktop-switch");
  });

  test("a refused token notifies without the token, and clicks open the matching view", async () => {
    const { page } = app;
    // As if the user had moved to another window.
    await page.evaluate(() => (document.hasFocus = () => false));
    await fetch(new URL("/__mock/scenario", app.mocks.origins.render), { method: "POST", body: JSON.stringify({ scenario: "unauthorized" }) });
    await page.getByRole("button", { name: "Global Health Test" }).click();
    const sent = () => app.host.notifications.find((n) => n.target === "settings:render");
    await app.until(sent, 10_000);
    assert.match(sent()?.title ?? "", /^Render: token needs attention$/);
    assert.doesNotMatch(JSON.stringify(app.host.notifications), /rnd_secret_t/);
    await fetch(new URL("/__mock/reset", app.mocks.origins.render), { method: "POST" });

    await app.openView("dashboard");
    await app.host.clickNotification("settings:render");
    await page.locator('.sidebar [data-view="settings"].nav-row--active').waitFor();
    await page.locator('.provider-tile[data-provider="render"][aria-pressed="true"]').waitFor();
    await app.host.clickNotification("alerts");
    await page.locator('.sidebar [data-view="notifications"].nav-row--active').waitFor();
    // The toast has gone by; the alerts view still lists what was announced.
    await page.getByRole("region", { name: "Historial de alertas" }).getByText("Render: token needs attention").waitFor();
    await app.screenshot("alerts-3b-history");
    assert.deepEqual(app.errors, []);
  });
});

describe("provider alerts and offline", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_t" } });
  });
  after(() => app?.close());

  test("a provider without answers is listed with its snooze; offline shows one banner until the network is back", async () => {
    const { page } = app;
    const realFetch = app.host.commands["http.fetch"];
    app.host.commands["http.fetch"] = () => {
      throw "error sending request: connection refused";
    };
    await app.openView("settings");
    const healthTest = page.getByRole("button", { name: "Global Health Test" });
    for (let i = 0; i < 2; i++) {
      await healthTest.click();
      await healthTest.and(page.locator(":enabled")).waitFor();
    }
    await app.openView("notifications", "alerts-4-active");
    const row = page.locator('.active-alert[data-alert="provider:render"]');
    await row.waitFor();
    await row.getByRole("button", { name: "Silenciar Render 1 h" }).click();
    await row.getByText(/Silenciada hasta \d\d:\d\d/).waitFor();
    await app.screenshot("alerts-5-snoozed");

    await app.host.setOnline(false);
    await app.openView("settings");
    await healthTest.click();
    const banner = page.locator(".offline-banner");
    await banner.waitFor();
    assert.equal(await page.locator(".offline-banner").count(), 1);
    await app.screenshot("alerts-6-offline");
    app.host.commands["http.fetch"] = realFetch;
    await app.host.setOnline(true);
    await banner.waitFor({ state: "detached" });
    assert.deepEqual(app.errors, []);
  });
});

describe("a workflow node on a provider's origin", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_t" } });
  });
  after(() => app?.close());

  const lastChecked = (page) =>
    page.evaluate(() => JSON.parse(localStorage.getItem("torvane-workflows")).state.workflows[0].nodes[1].lastChecked);

  test("answering 503 alerts its node once, never the provider; the unread count leads to it and goes down", async () => {
    const { page } = app;
    const health = await fetch(new URL("/__mock/health", app.mocks.origins.render), {
      method: "POST",
      body: JSON.stringify({ name: "billing", status: 503, latencyMs: 20 }),
    });
    assert.equal(health.status, 200);
    const node = (id, fields) => storedNode("wf-503", { id, label: id, ...fields });
    const stored = storedWorkflows({
      id: "wf-503",
      name: "Cobros",
      nodes: [
        node("gateway", {}),
        node("billing", { provider: "render", healthEndpoint: app.mocks.healthUrl("billing"), statusExpectation: { min: 200, max: 399 } }),
      ],
      edges: [storedEdge("wf-503", { id: "e", source: "gateway", target: "billing", alertEnabled: true, downtimeAlert: true })],
    });
    await app.reloadWith({ "torvane-workflows": stored, "torvane-onboarding-seen": "true" });
    await app.openView("topology");
    // Four passes, the provider's own queries answering well in between.
    for (let pass = 0; pass < 4; pass++) {
      await page.waitForFunction(
        () => JSON.parse(localStorage.getItem("torvane-workflows") ?? "null")?.state.workflows[0].nodes[1].lastChecked,
      );
      const before = await lastChecked(page);
      if (pass === 3) break;
      await page.getByRole("button", { name: "Refresh" }).evaluate((button) => button.click());
      await page.waitForFunction(
        (seen) => JSON.parse(localStorage.getItem("torvane-workflows")).state.workflows[0].nodes[1].lastChecked !== seen,
        before,
      );
    }
    assert.match(await page.locator(".status-bar").innerText(), /Errors\s*1/);

    const unread = page.locator(".sidebar__unread");
    await unread.waitFor();
    assert.equal(await unread.innerText(), "1 sin leer");
    await unread.click();
    await page.locator('.sidebar [data-view="notifications"].nav-row--active').waitFor();
    const history = page.getByRole("region", { name: "Historial de alertas" });
    await history.getByText("billing está caído").waitFor();
    assert.deepEqual(await history.locator("strong").allInnerTexts(), ["billing está caído"]);
    await unread.waitFor({ state: "detached" });
    assert.equal(await page.getByRole("region", { name: "Alertas activas" }).locator('[data-alert^="provider:"]').count(), 0);
    await app.screenshot("alerts-7-node-not-provider");
    assert.deepEqual(app.errors, []);
  });
});
