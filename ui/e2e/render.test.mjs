import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openTab, pickInPalette, TIMEOUT } from "./consoles.mjs";
import { startApp } from "./harness.mjs";

const row = (page, name) => page.locator(".render-row", { hasText: name });

/** Presses a confirming action button, then the "Confirm?" it turns into. */
async function confirmPress(scope, name) {
  await scope.getByRole("button", { name }).click();
  await scope.getByRole("button", { name: "Confirm?" }).click();
}

describe("Render console against the mock provider", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_t" } });
    await app.openView("render", "render-1-opening");
  });
  after(() => app?.close());

  test("the overview sums up the workspace, checkout-api's failed build included", async () => {
    const { page } = app;
    await page.locator(".render-account__name", { hasText: "Acme" }).waitFor();
    await page.locator(".render-recent").first().waitFor();
    // checkout-api is the second service listed; its newest deploy failed.
    assert.match(await page.locator(".render-account").innerText(), /ops@acme\.dev · Team[\s\S]*1 Failed/);
    assert.deepEqual(await page.locator(".render-stat__value").allInnerTexts(), ["5", "3", "1", "1"]);
    assert.match(await page.locator(".render-overview").innerText(), /Web Service\s+2 · 40%/);
    assert.match(await page.locator(".render-recent", { hasText: "checkout-api" }).first().innerText(), /BUILD_FAILED/);
    // The head counts the list the rows are taken from.
    const total = Number((await page.locator(".render-overview .console-card__count").innerText()).split(" ")[0]);
    assert.equal(await page.locator(".render-recent").count(), Math.min(6, total));
    await app.screenshot("render-2-overview");
  });

  test("suspend, resume and deploy change the service once the lists refresh", async () => {
    const { page } = app;
    await page.getByRole("tab", { name: "Services" }).click();
    await row(page, "storefront").waitFor();
    await app.screenshot("render-3-services");

    await confirmPress(row(page, "storefront"), "Suspend");
    await page.locator('.render-row[data-state="suspended"]', { hasText: "storefront" }).waitFor();
    await row(page, "storefront").getByRole("button", { name: "Resume" }).waitFor();

    await row(page, "mailer-worker").getByRole("button", { name: "Resume" }).click();
    await page.locator('.render-row[data-state="live"]', { hasText: "mailer-worker" }).waitFor();

    const failed = page.locator('.render-row[data-state="failed"]');
    assert.equal(await failed.count(), 1);
    assert.match(await failed.innerText(), /checkout-api[\s\S]*Build Failed[\s\S]*Failed/);
    await app.screenshot("render-3-failed-service");
    // A new deploy on its way leaves the failure behind: the row reads live again.
    await row(page, "checkout-api").getByRole("button", { name: "Redeploy" }).click();
    await page.locator('.render-row[data-state="live"]', { hasText: "checkout-api" }).waitFor(TIMEOUT);
    await row(page, "checkout-api").locator(".render-name__text").click();
    const detail = page.locator(".render-detail");
    await detail.locator(".render-detail__deploy", { hasText: "Manual deploy" }).waitFor();
    // The deploys and the service's own facts are two requests: wait for the second as well.
    await page.locator(".render-detail", { hasText: "/healthz" }).waitFor(TIMEOUT);
    assert.match(await detail.innerText(), /URL[\s\S]*Auto Deploy[\s\S]*Instances[\s\S]*Health Check[\s\S]*\/healthz/i);
    await detail.locator(".render-env").first().waitFor();
    const masked = await detail.locator(".render-env__value").first().innerText();
    assert.match(masked, /^•+$/);
    await detail.getByRole("button", { name: /^Show / }).first().click();
    assert.notEqual(await detail.locator(".render-env__value").first().innerText(), masked);
    await detail.locator(".render-domain").first().waitFor();
    await app.screenshot("render-4-service-detail");
    await detail.getByRole("button", { name: "Close" }).click();
    await detail.waitFor({ state: "detached" });
  });

  test("creates a service through the modal and lists it", async () => {
    const { page } = app;
    await page.getByRole("button", { name: "New Service" }).click();
    const dialog = page.getByRole("dialog", { name: "New Render Service" });
    const create = dialog.getByRole("button", { name: "Create Service" });
    await dialog.getByPlaceholder("my-service").fill("   ");
    assert.equal(await create.isDisabled(), true);
    await dialog.getByPlaceholder("my-service").fill(" billing-api ");
    await dialog.getByPlaceholder("https://github.com/your-org/your-repo").fill("https://github.com/acme/billing-api");
    await dialog.getByPlaceholder("npm run build").fill("npm ci");
    await dialog.getByPlaceholder("npm start").fill("node server.js");
    await app.screenshot("render-5-create-modal");
    await create.click();
    await dialog.waitFor({ state: "detached" });
    await row(page, "billing-api").waitFor();
    assert.match(await page.locator(".render-services__total").innerText(), /Services \(6\)/);
  });

  test("a cron job waits for its schedule; a creation the provider refuses keeps the modal open with its message", async () => {
    const { page } = app;
    await page.getByRole("button", { name: "New Service" }).click();
    const dialog = page.getByRole("dialog", { name: "New Render Service" });
    const create = dialog.getByRole("button", { name: "Create Service" });
    await dialog.getByPlaceholder("my-service").fill("nightly-sync");
    await dialog.getByPlaceholder("https://github.com/your-org/your-repo").fill("https://github.com/acme/x");
    // A native runtime needs both commands before anything is sent.
    assert.equal(await create.isDisabled(), true);
    await dialog.getByPlaceholder("npm run build").fill("npm ci");
    await dialog.getByPlaceholder("npm start").fill("node sync.js");
    await dialog.getByLabel("Type").selectOption("cron_job");
    await dialog.getByPlaceholder("0 3 * * *").fill("0 3 * *");
    await dialog.getByText(/A schedule has five fields/).waitFor();
    assert.equal(await create.isDisabled(), true);
    await dialog.getByPlaceholder("0 3 * * *").fill("0 3 * * *");
    const refuse = { scenario: "server-error", times: 1 };
    await fetch(new URL("/__mock/scenario", app.mocks.origins.render), { method: "POST", body: JSON.stringify(refuse) });
    await create.click();
    await dialog.locator(".console-form-error").waitFor();
    assert.match(await dialog.locator(".console-form-error").innerText(), /^Error: Render create service 500/);
    await dialog.getByRole("button", { name: "Close" }).click();
    await dialog.waitFor({ state: "detached" });
  });

  test("deployments: chips, search and cancelling a building deploy", async () => {
    const { page } = app;
    await page.getByRole("tab", { name: "Deployments" }).click();
    await page.locator(".render-menu__button").click();
    await page.getByRole("option", { name: "nightly-report" }).click();
    const building = page.locator('.render-deploys__cols[data-state="building"]');
    await building.first().waitFor();
    await app.screenshot("render-6-deployments");

    await page.getByRole("button", { name: "Live", exact: true }).click();
    assert.equal(await building.count(), 0);
    await page.getByRole("button", { name: "Building" }).click();
    assert.equal(await page.locator('.render-deploys__cols[data-state="live"]').count(), 0);
    await confirmPress(building.first(), "Cancel deploy");
    await page.getByRole("button", { name: "Canceled" }).click();
    await page.locator('.render-deploys__cols[data-state="canceled"]').first().waitFor();

    await page.getByRole("button", { name: "All", exact: true }).click();
    await page.getByPlaceholder("Search...").fill("zzz-none");
    await page.getByText("No deployments found").waitFor();
    await page.getByPlaceholder("Search...").fill("");
    assert.deepEqual(app.errors, []);
  });

  test("a service picked in the command palette opens with its detail unfolded", async () => {
    const { page } = app;
    const id = await pickInPalette(app, "storefront", "r-");
    await page.locator(`.console__body[data-tab="services"] .render-detail[data-detail="${id}"]`).waitFor(TIMEOUT);
    assert.deepEqual(app.errors, []);
  });
});

describe("Render console while the provider refuses the key", () => {
  let app;
  const scenario = (name) => fetch(new URL("/__mock/scenario", app.mocks.origins.render), { method: "POST", body: JSON.stringify({ scenario: name }) });
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_t" } });
    // A load over an emptied cache: nothing was loaded before the failure.
    await scenario("unauthorized");
    await app.page.evaluate(() => localStorage.clear());
    await app.page.reload();
    await app.openView("render");
  });
  after(() => app?.close());

  test("every tab shows the error panel instead of an empty workspace", async () => {
    const { page } = app;
    for (const [tab, lie] of [
      ["overview", /Total Services|Active|No services configured/],
      ["services", /Services \(0\)|No services configured/],
      ["deployments", /No deployments found|0 \/ 0/],
    ]) {
      await openTab(app, tab);
      const panel = page.locator(`.console__body[data-tab="${tab}"] .error-panel`);
      await panel.waitFor(TIMEOUT);
      assert.equal(await panel.getAttribute("role"), "alert");
      assert.equal(await panel.locator(".error-panel__title").innerText(), "No se pudo conectar con Render");
      assert.equal(await panel.locator(".error-panel__message").innerText(), "Verifica el API key en Account Settings → API Keys.");
      assert.doesNotMatch(await page.locator(".console__body").innerText(), lie);
      await app.screenshot(`render-9-refused-${tab}`);
    }
  });

  test("Reintentar loads the services once the key is taken, and a later refusal keeps them under a notice", async () => {
    const { page } = app;
    await scenario("ok");
    await page.locator(".error-panel").getByRole("button", { name: "Reintentar" }).click();
    await page.locator(".render-deploys__cols[data-deploy]").first().waitFor(TIMEOUT);
    await openTab(app, "services");
    await row(page, "storefront").waitFor(TIMEOUT);

    await scenario("unauthorized");
    await page.getByRole("button", { name: "Refresh" }).click();
    const notice = page.locator(".stale-notice");
    await notice.waitFor(TIMEOUT);
    assert.match(await notice.innerText(), /No se pudo conectar con Render\. Verifica el API key en Account Settings → API Keys\. Datos de /);
    assert.match(await page.locator(".render-services__total").innerText(), /^Services \(5\)$/);
    await row(page, "storefront").waitFor();
    await app.screenshot("render-10-refused-stale");
    assert.deepEqual(app.errors, []);
  });
});
