import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openTab, pickInPalette, TIMEOUT } from "./consoles.mjs";
import { startApp } from "./harness.mjs";

describe("Koyeb console with the mock providers", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { koyeb: "koyeb_t" } });
    await app.page.click('.sidebar [data-view="koyeb"]');
    await app.page.locator(".koyeb-figure").first().waitFor();
  });
  after(() => app?.close());

  test("Overview sums up apps, services, types and regions", async () => {
    const { page } = app;
    await page.locator(".koyeb-region").nth(2).waitFor(TIMEOUT);
    assert.equal(await page.locator(".koyeb-head .koyeb-muted").innerText(), "3 apps · 5 services");
    assert.equal(await page.locator(".koyeb-badge").innerText(), "2 Degraded");
    assert.deepEqual(await page.locator(".koyeb-figure__value").allInnerTexts(), ["3", "2", "2", "1"]);
    assert.deepEqual(await page.locator(".koyeb-type__line").allInnerTexts(), ["WEB\n3 (60%)", "WORKER\n2 (40%)"]);
    await page.waitForTimeout(700); // the bars grow
    await app.screenshot("koyeb-1-overview");
  });

  test("Apps: the service rows act on the service and its detail shows the deployment's facts", async () => {
    const { page } = app;
    await openTab(app, "apps");
    await page.locator('.koyeb-app[data-app="shop"] .koyeb-app__head').click();
    const api = page.locator('.koyeb-service-row[data-service="api"]');
    await api.waitFor(TIMEOUT);
    // Regions come from the service's running deployment: the row shows its own, not a fixed pair.
    await api.locator(".koyeb-region-tags .console-tag").first().waitFor(TIMEOUT);
    const worker = page.locator('.koyeb-service-row[data-service="worker"]');
    assert.deepEqual(await worker.getByRole("button").allInnerTexts(), ["Redeploy"]);

    await api.click();
    const detail = page.locator(".koyeb-detail");
    await detail.locator(".koyeb-fact").nth(3).waitFor(TIMEOUT);
    assert.match(await detail.locator(".koyeb-fact").nth(0).innerText(), /PORT\s+80\d\d/);
    assert.match(await detail.locator(".koyeb-fact").nth(1).innerText(), /SCALING\s+1–\d/);
    await detail.locator(".koyeb-history__row").first().waitFor(TIMEOUT);
    await detail.locator(".koyeb-box__row").first().waitFor(TIMEOUT);
    await page.waitForTimeout(400);
    await app.screenshot("koyeb-2-apps-detail");

    const before = await detail.locator(".koyeb-history__row").count();
    await api.getByRole("button", { name: "Redeploy" }).click();
    await page.waitForFunction((n) => document.querySelectorAll(".koyeb-detail .koyeb-history__row").length === n + 1, before, TIMEOUT);
    assert.match(await detail.locator(".koyeb-history__row").first().innerText(), /PENDING/);

    await api.getByRole("button", { name: "Pausar" }).click();
    await api.getByRole("button", { name: "Confirm?" }).click();
    await api.locator('.koyeb-pill[data-state="STOPPED"]').waitFor(TIMEOUT);
    await api.getByRole("button", { name: "Reanudar" }).click();
    await api.locator('.koyeb-pill[data-state="PROVISIONING"]').waitFor(TIMEOUT);
    assert.deepEqual(await api.getByRole("button").allInnerTexts().then((t) => t.filter(Boolean)), ["Redeploy"]);

    await detail.getByRole("button", { name: "Close" }).click();
    await detail.waitFor({ state: "detached" });
  });

  test("New App creates an app, and shows the provider's refusal", async () => {
    const { page } = app;
    await page.getByRole("button", { name: "Create App" }).click();
    const dialog = page.getByRole("dialog", { name: "New Koyeb App" });
    await dialog.getByPlaceholder("my-app").fill("x");
    await dialog.getByRole("button", { name: "Create App" }).click();
    await dialog.locator(".console-form-error").waitFor(TIMEOUT);
    assert.match(await dialog.locator(".console-form-error").innerText(), /^Error: Koyeb create app 400/);
    await app.screenshot("koyeb-3-new-app-refused");
    await dialog.getByPlaceholder("my-app").fill("  blog  ");
    await dialog.getByRole("button", { name: "Create App" }).click();
    await dialog.waitFor({ state: "detached" });
    await page.locator('.koyeb-app[data-app="blog"]').waitFor(TIMEOUT);
    assert.equal(await page.locator(".koyeb-tab-head__title").innerText(), "Apps (4)");
  });

  test("Deployments: search and chips narrow the list, a provisioning deployment can be cancelled", async () => {
    const { page } = app;
    await openTab(app, "deployments");
    await page.locator(".koyeb-deploy-row").first().waitFor(TIMEOUT);
    await page.getByRole("button", { name: "Provisioning", exact: true }).click();
    const provisioning = page.locator('.koyeb-deploy-row[data-state="PROVISIONING"]').first();
    await provisioning.waitFor(TIMEOUT);
    const id = await provisioning.getAttribute("data-id");
    await app.screenshot("koyeb-4-deployments");
    await provisioning.getByRole("button", { name: "Cancel deployment" }).click();
    await provisioning.getByRole("button", { name: "Confirm?" }).click();
    await page.getByRole("button", { name: "All", exact: true }).click();
    await page.locator(`.koyeb-deploy-row[data-id="${id}"][data-state="CANCELED"]`).waitFor(TIMEOUT);

    await page.getByPlaceholder("Search...").fill("scheduler");
    await page.waitForTimeout(200);
    const names = await page.locator(".koyeb-deploy-row .koyeb-cell-line").allInnerTexts();
    assert.ok(names.length > 0 && names.every((n) => n.trim() === "scheduler"));
    await page.getByPlaceholder("Search...").fill("");
  });

  test("Secrets: create, copy the name and delete on the confirming second press", async () => {
    const { page } = app;
    await openTab(app, "secrets");
    await page.locator(".koyeb-secret").nth(2).waitFor(TIMEOUT);
    await page.getByRole("button", { name: "New Secret" }).click();
    await page.getByPlaceholder("Secret name").fill("API_TOKEN");
    await page.getByPlaceholder("Secret value").fill("   ");
    await page.getByRole("button", { name: "Create", exact: true }).click();
    await page.waitForTimeout(300);
    assert.equal(await page.locator(".koyeb-secret").count(), 3);
    await page.getByPlaceholder("Secret value").fill("  s3cret  ");
    await page.getByRole("button", { name: "Create", exact: true }).click();
    const created = page.locator('.koyeb-secret[data-secret="API_TOKEN"]');
    await created.waitFor(TIMEOUT);
    await page.getByPlaceholder("Secret name").waitFor({ state: "detached" });
    const stored = await fetch(new URL("/v1/secrets", app.mocks.origins.koyeb), { headers: { Authorization: "Bearer koyeb_t" } }).then((r) => r.json());
    assert.equal(stored.secrets.find((s) => s.name === "API_TOKEN").value, "s3cret");

    await created.getByRole("button", { name: "Show" }).click();
    assert.equal(await created.getByRole("button", { name: "Hide" }).count(), 1);
    assert.match(await created.innerText(), /••••••••/);
    await created.getByRole("button", { name: "Copy name" }).click();
    await created.getByRole("button", { name: "Copied!" }).waitFor(TIMEOUT);
    await app.screenshot("koyeb-5-secrets");

    await created.getByRole("button", { name: "Delete" }).click();
    await created.getByRole("button", { name: "Confirm?" }).waitFor();
    assert.equal(await created.count(), 1);
    await created.getByRole("button", { name: "Confirm?" }).click();
    await created.waitFor({ state: "detached", ...TIMEOUT });
    assert.deepEqual(app.errors, []);
  });

  test("an app picked in the command palette opens with its card unfolded", async () => {
    const { page } = app;
    await pickInPalette(app, "shop", "k-");
    await page.locator('.console__body[data-tab="apps"] .koyeb-app[data-app="shop"] .koyeb-app__head[aria-expanded="true"]').waitFor(TIMEOUT);
    await page.locator('.koyeb-service-row[data-service="api"]').waitFor(TIMEOUT);
    assert.deepEqual(app.errors, []);
  });
});

describe("Koyeb console when the provider answers 500", () => {
  let app;
  const scenario = (name) => fetch(new URL("/__mock/scenario", app.mocks.origins.koyeb), { method: "POST", body: JSON.stringify({ scenario: name }) });
  const panel = (tab) => app.page.locator(`.console__body[data-tab="${tab}"] .error-panel`);
  before(async () => {
    // Started without the token, so nothing is cached: the reload with it is a first start.
    app = await startApp({ seenOnboarding: true });
    await scenario("server-error");
    app.host.keychain.set("koyeb", "koyeb_t");
    await app.page.reload();
    await app.page.locator(".sidebar").waitFor();
    await app.page.click('.sidebar [data-view="koyeb"]');
  });
  after(() => app?.close());

  test("every tab shows the panel in place of what failed, never an empty account or a zero", async () => {
    const { page } = app;
    await panel("overview").waitFor(TIMEOUT);
    // The figures and the regions read their own queries; once none is loading, one panel tells them all.
    await page.waitForFunction(() => document.querySelectorAll('.console__body [aria-busy="true"]').length === 0, null, TIMEOUT);
    assert.equal(await panel("overview").count(), 1);
    assert.match(await panel("overview").innerText(), /No se pudo conectar con Koyeb[\s\S]*Koyeb respondió con el error 500\.[\s\S]*Reintentar/);
    assert.equal(await page.locator(".koyeb-figure").count(), 0);
    assert.equal(await page.getByText("No regions available").count(), 0);
    await app.screenshot("koyeb-6-overview-failed");

    for (const [tab, empty] of [
      ["apps", "No apps found"],
      ["deployments", "No deployments found"],
      ["secrets", "No secrets found"],
    ]) {
      await openTab(app, tab);
      await panel(tab).waitFor(TIMEOUT);
      assert.equal(await page.getByText(empty).count(), 0, `${tab} says "${empty}"`);
    }
    assert.equal(await page.locator(".console-card__head", { hasText: "Secrets" }).innerText(), "Secrets\nNew Secret");
    await app.screenshot("koyeb-7-secrets-failed");
    await openTab(app, "apps");
    // Shown again, the tab asks again: the panel is back once that try failed too.
    await panel("apps").waitFor(TIMEOUT);
    assert.equal(await page.locator(".koyeb-tab-head__title").innerText(), "Apps");
    await app.screenshot("koyeb-8-apps-failed");
  });

  test("Reintentar brings the apps once Koyeb answers; a service opened while it fails says so once", async () => {
    const { page } = app;
    await scenario("ok");
    await panel("apps").getByRole("button", { name: "Reintentar" }).click();
    await page.locator('.koyeb-app[data-app="shop"]').waitFor(TIMEOUT);
    assert.equal(await panel("apps").count(), 0);

    await scenario("server-error");
    await page.locator('.koyeb-app[data-app="shop"] .koyeb-app__head').click();
    await page.locator('.koyeb-service-row[data-service="api"]').click();
    const detail = page.locator(".koyeb-detail");
    await detail.locator(".error-panel").waitFor(TIMEOUT);
    // Its four lists fail one after another; once none is loading, one panel tells them all.
    await page.waitForFunction(() => document.querySelectorAll('.koyeb-detail [aria-busy="true"]').length === 0, null, TIMEOUT);
    assert.equal(await detail.locator(".error-panel").count(), 1);
    assert.equal(await detail.getByText(/^No (deployments|domains|instances)$/).count(), 0);
    assert.equal(await detail.locator(".koyeb-box__title").count(), 0);
    await page.waitForTimeout(400);
    await app.screenshot("koyeb-9-detail-failed");

    await detail.getByRole("button", { name: "Close" }).click();
    await page.getByRole("button", { name: "Refresh" }).click();
    const notice = page.locator('.console__body[data-tab="apps"] .stale-notice');
    await notice.waitFor(TIMEOUT);
    assert.match(await notice.innerText(), /Koyeb respondió con el error 500\.[\s\S]*Datos de hace/);
    assert.ok((await page.locator(".koyeb-app").count()) > 0);
    await app.screenshot("koyeb-10-apps-stale");
    assert.deepEqual(app.errors, []);
  });
});
