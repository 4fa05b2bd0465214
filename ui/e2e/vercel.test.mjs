import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openTab, TIMEOUT } from "./consoles.mjs";
import { startApp } from "./harness.mjs";

describe("Vercel console with the mock providers", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { vercel: "vcp_t", github: "ghp_t" } });
    await app.page.click('.sidebar [data-view="vercel"]');
    await app.page.locator(".console .figure").first().waitFor();
  });
  after(() => app?.close());

  test("Overview sums up the account", async () => {
    const { page } = app;
    await page.locator(".recent-row").nth(4).waitFor(TIMEOUT);
    await page.locator(".team").first().waitFor(TIMEOUT);
    const figures = await page.locator(".figure").allInnerTexts();
    assert.match(figures[0], /TOTAL PROJECTS\s+4\s+4 linked repos/i);
    assert.match(figures[2], /Based on \d+ completed deploys/);
    assert.match(await page.locator(".today-bars__line").innerText(), /^\d+ deploys? in the last 6 hours$/);
    await page.locator(".team__toggle").first().click();
    await page.locator(".member").nth(2).waitFor(TIMEOUT);
    assert.deepEqual(await page.locator(".role-tag").allInnerTexts(), ["Owner", "Member", "DEVELOPER"]);
    await page.waitForTimeout(500);
    await app.screenshot("vercel-1-overview");
  });

  test("Deployments: filters, redeploy and cancel show their effect after the refresh", async () => {
    const { page } = app;
    await openTab(app, "deployments");
    await page.locator(".deployment-row").nth(19).waitFor(TIMEOUT);
    assert.match(await page.locator(".console-card__count").first().innerText(), /^20 \/ 20$/);

    await page.getByRole("button", { name: "Error", exact: true }).click();
    const errors = await page.locator(".deployment-row").count();
    assert.ok(errors > 0 && errors < 20);
    assert.equal(await page.locator(".deployment-row .status-badge--error").count(), errors);
    await page.getByRole("button", { name: "All", exact: true }).click();

    await page.getByRole("button", { name: "Cargar más" }).click();
    await page.locator(".deployment-row").nth(27).waitFor(TIMEOUT);
    assert.equal(await page.getByRole("button", { name: "Cargar más" }).count(), 0);

    // Cancel needs a second press; the refresh then shows the row cancelled.
    const building = page.locator(".deployment-row", { has: page.locator(".status-badge--building") }).first();
    const uid = await building.getAttribute("data-uid");
    const cancel = building.getByRole("button", { name: "Cancelar" });
    await cancel.click();
    assert.equal(await building.locator(".action-button--danger").innerText(), "Confirm?");
    await building.locator(".action-button--danger").click();
    await page.locator(`.deployment-row[data-uid="${uid}"] .status-badge--canceled`).waitFor(TIMEOUT);

    // A redeploy appears on top as a new build of the same project.
    const topBefore = await page.locator(".deployment-row").first().getAttribute("data-uid");
    const ready = page.locator(".deployment-row", { has: page.locator(".status-badge--ready") }).first();
    const project = await ready.locator(".deployment-row__name").innerText();
    await ready.getByRole("button", { name: "Redeploy" }).click();
    await page.waitForFunction((before) => document.querySelector(".deployment-row")?.getAttribute("data-uid") !== before, topBefore, TIMEOUT);
    const top = page.locator(".deployment-row").first();
    assert.equal(await top.locator(".deployment-row__name").innerText(), project);
    assert.equal(await top.locator(".status-badge").innerText(), "BUILDING");
    await app.screenshot("vercel-2-deployments");
  });

  test("a deployment's detail shows its facts and logs", async () => {
    const { page } = app;
    const ready = page.locator(".deployment-row", { has: page.locator(".status-badge--ready") }).first();
    await ready.locator(".deployment-row__name").click();
    const detail = page.locator(".deployment-detail");
    await detail.locator(".fact").first().waitFor(TIMEOUT);
    await detail.locator(".log-line").first().waitFor(TIMEOUT);
    assert.match(await detail.innerText(), /Build Logs \(\d+\)/);
    await detail.getByPlaceholder("Filter logs...").fill("zzz-nothing");
    await detail.getByText("No logs match your filter").waitFor();
    await detail.getByPlaceholder("Filter logs...").fill("");
    await page.waitForTimeout(400);
    await app.screenshot("vercel-3-deployment-detail");
    await detail.getByRole("tab", { name: /Runtime Logs/ }).click();
    await detail.locator(".log-line__status").first().waitFor(TIMEOUT);
    await detail.getByRole("button", { name: "Close detail" }).click();
    await detail.waitFor({ state: "detached" });
  });

  test("Projects: detail and a new project", async () => {
    const { page } = app;
    await openTab(app, "projects");
    await page.locator(".project-card").nth(3).waitFor(TIMEOUT);
    await page.locator(".project-card", { hasText: "acme-web" }).click();
    await page.locator(".detail-box__row").first().waitFor(TIMEOUT);
    assert.match(await page.locator(".project-chips").innerText(), /Source:\s+acme\/acme-web[\s\S]*Production:\s+acme-web\.acme\.dev[\s\S]*Updated:\s+\S+ ago/);
    await page.waitForTimeout(400);
    await app.screenshot("vercel-4-projects");

    await page.getByRole("button", { name: "New Project" }).click();
    const dialog = page.getByRole("dialog", { name: "New Vercel Project" });
    const create = dialog.getByRole("button", { name: "Create Project" });
    await dialog.getByPlaceholder("my-awesome-app").fill("   ");
    assert.equal(await create.isDisabled(), true);
    await dialog.getByPlaceholder("my-awesome-app").fill("  shop-front ");
    await dialog.getByLabel("Git namespace (optional)").selectOption({ label: "Acme (github)" });
    await dialog.getByLabel("Repository").selectOption("acme/mobile-app");
    await page.waitForTimeout(200);
    await app.screenshot("vercel-5-new-project");
    await create.click();
    await dialog.waitFor({ state: "detached" });
    await page.locator(".project-card", { hasText: "shop-front" }).waitFor(TIMEOUT);
    const sent = app.host.calls.find((c) => c.cmd === "http.fetch" && c.args.method === "POST" && /\/v\d+\/projects$/.test(new URL(c.args.url).pathname));
    assert.deepEqual(JSON.parse(sent.args.body), { name: "shop-front", gitRepository: { type: "github", repo: "acme/mobile-app" } });

    // A name the provider refuses keeps the dialog open with the error under the button.
    await page.getByRole("button", { name: "New Project" }).click();
    await dialog.getByPlaceholder("my-awesome-app").fill("docs");
    await create.click();
    await dialog.locator(".console-form-error").waitFor(TIMEOUT);
    assert.match(await dialog.locator(".console-form-error").innerText(), /^Error: Vercel create project 409: /);
    await dialog.getByRole("button", { name: "Close" }).click();
    await dialog.waitFor({ state: "detached" });
  });

  test("Env Vars: masked values, add and delete", async () => {
    const { page } = app;
    await openTab(app, "env");
    await page.getByRole("button", { name: "Select project" }).click();
    await page.getByRole("option", { name: /acme-web/ }).click();
    const row = (key) => page.locator(`.env-row[data-key="${key}"]`);
    await row("DATABASE_URL").waitFor(TIMEOUT);
    assert.equal(await row("DATABASE_URL").locator(".env-row__text").innerText(), "••••••••••••••••");
    assert.equal(await row("FEATURE_CHECKOUT").locator(".env-row__text").innerText(), "on");
    assert.equal(await row("FEATURE_CHECKOUT").getByRole("button", { name: "Show" }).count(), 0);
    await row("DATABASE_URL").getByRole("button", { name: "Show" }).click();
    assert.match(await row("DATABASE_URL").locator(".env-row__text").innerText(), /^postgres:/);

    await page.getByRole("button", { name: "Agregar variable" }).click();
    await page.getByPlaceholder("KEY").fill("NEW_FLAG");
    await page.getByPlaceholder("value").fill("yes");
    await page.getByLabel("Target").selectOption("preview");
    await page.getByRole("button", { name: "Guardar" }).click();
    await row("NEW_FLAG").waitFor(TIMEOUT);
    assert.match(await row("NEW_FLAG").innerText(), /yes[\s\S]*Prev/);
    await page.waitForTimeout(300);
    await app.screenshot("vercel-6-env-vars");

    const remove = row("NEW_FLAG").getByRole("button", { name: "Delete" });
    await remove.click();
    assert.equal(await row("NEW_FLAG").locator(".action-button").innerText(), "Confirm?");
    await row("NEW_FLAG").locator(".action-button").click();
    await row("NEW_FLAG").waitFor({ state: "detached", ...TIMEOUT });
    assert.deepEqual(app.errors, []);
  });

  test("a refused token keeps the loaded deployments under a notice with the hint", async () => {
    const { page } = app;
    await openTab(app, "deployments");
    await fetch(new URL("/__mock/scenario", app.mocks.origins.vercel), { method: "POST", body: JSON.stringify({ scenario: "unauthorized" }) });
    await page.getByRole("button", { name: "Refresh" }).click();
    const notice = page.locator(".stale-notice");
    await notice.waitFor({ timeout: 20_000 });
    assert.equal(await notice.getAttribute("role"), "alert");
    assert.match(
      await notice.locator(".stale-notice__text").innerText(),
      /^No se pudo conectar con Vercel\. Verifica el token en Account Settings → Tokens\. Necesita permisos de lectura\. Datos de /,
    );
    assert.ok((await page.locator(".deployment-row").count()) > 0, "the loaded pages stay below the notice");
    await app.screenshot("vercel-7-error-401");
    await fetch(new URL("/__mock/reset", app.mocks.origins.vercel), { method: "POST" });
    await notice.getByRole("button", { name: "Reintentar" }).click();
    await notice.waitFor({ state: "detached", ...TIMEOUT });
  });

  test("a refused token shows the error panel on every tab it has nothing loaded for", async () => {
    const { page } = app;
    // A load over an emptied cache: nothing was loaded before the failure.
    await fetch(new URL("/__mock/scenario", app.mocks.origins.vercel), { method: "POST", body: JSON.stringify({ scenario: "unauthorized" }) });
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.click('.sidebar [data-view="vercel"]');
    for (const [tab, lie] of [
      ["overview", /Total Projects|All clear|Connected/],
      ["deployments", /No deployments found/],
      ["projects", /No projects|Projects \(0\)/],
    ]) {
      await openTab(app, tab);
      const panel = page.locator(`.console__body[data-tab="${tab}"] .error-panel`);
      await panel.waitFor({ timeout: 20_000 });
      assert.equal(await panel.locator(".error-panel__title").innerText(), "No se pudo conectar con Vercel");
      assert.equal(await panel.locator(".error-panel__message").innerText(), "Verifica el token en Account Settings → Tokens. Necesita permisos de lectura.");
      assert.doesNotMatch(await page.locator(".console__body").innerText(), lie);
      await app.screenshot(`vercel-8-refused-${tab}`);
    }
    await openTab(app, "env");
    await page.locator('.console__body[data-tab="env"] .error-panel').waitFor(TIMEOUT);
    assert.equal(await page.getByRole("button", { name: "Select project" }).isDisabled(), true);
    await fetch(new URL("/__mock/reset", app.mocks.origins.vercel), { method: "POST" });
  });
});
