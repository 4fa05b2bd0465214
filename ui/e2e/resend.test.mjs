import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { pickInPalette, TIMEOUT } from "./consoles.mjs";
import { startApp } from "./harness.mjs";

/**
 * Reads `read()` until `ok` holds for its value or the patience of a round trip runs out, and
 * returns the last value: the e-mail rows follow the search field a moment after each keystroke.
 */
async function until(read, ok) {
  const deadline = Date.now() + TIMEOUT.timeout;
  for (;;) {
    const value = await read();
    if (ok(value) || Date.now() > deadline) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

describe("Resend console against the mock provider", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { resend: "re_t" } });
    await app.context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await app.openView("resend", "resend-1-opening");
  });
  after(() => app?.close());

  test("the overview counts keys, domains and audiences and draws today's activity", async () => {
    const { page } = app;
    // Resend is paced at two requests a second, so the three lists arrive one after another.
    await page.locator(".resend-summary__line", { hasText: "2 API keys · 3 domains · 2 audiences" }).waitFor();
    assert.equal(await page.locator(".resend-bars__bar").count(), 7);
    await page.locator(".resend-figure__value", { hasText: /\d/ }).first().waitFor();
    await app.screenshot("resend-2-overview");
  });

  test("e-mails: search over subject, to and from, event chips, and a row's details", async () => {
    const { page } = app;
    await page.getByRole("tab", { name: "Emails" }).click();
    const rows = page.locator(".resend-emails__cols[data-email]");
    await rows.first().waitFor();
    const total = await rows.count();
    assert.ok(total > 20, `the e-mail tab lists more than the overview's 20, got ${total}`);
    await app.screenshot("resend-3-emails");

    const countReaching = (expected) => until(() => rows.count(), (count) => count === expected);
    await page.getByPlaceholder("Search...").fill("customer3@");
    assert.equal(await countReaching(1), 1);
    await page.getByPlaceholder("Search...").fill("RECEIPT");
    const subjects = await until(
      () => rows.locator("span.truncate").allInnerTexts(),
      (texts) => texts.length > 1 && texts.every((text) => /receipt/i.test(text)),
    );
    assert.ok(subjects.length > 1, "more than one receipt");
    for (const text of subjects) assert.match(text, /receipt/i);
    await page.getByPlaceholder("Search...").fill("hello@mail.acme.dev");
    assert.equal(await countReaching(total), total);

    await page.getByRole("button", { name: "Bounced", exact: true }).click();
    assert.ok((await rows.count()) > 0);
    assert.deepEqual([...new Set(await rows.locator(".resend-chip").allInnerTexts())].map((t) => t.trim()), ["Bounced"]);
    await rows.first().click();
    const details = page.locator(".resend-details");
    assert.match(await details.innerText(), /Email Details[\s\S]*From[\s\S]*hello@mail\.acme\.dev[\s\S]*Event[\s\S]*bounced[\s\S]*Sent .* · /);
    await app.screenshot("resend-4-email-details");

    await page.getByPlaceholder("Search...").fill("nobody-at-all");
    await page.getByText("No emails match filters").waitFor();
    await page.getByPlaceholder("Search...").fill("");
    await page.getByRole("button", { name: "All", exact: true }).click();
  });

  test("domains, API keys with Copy ID, audiences; the search follows across tabs", async () => {
    const { page } = app;
    await page.getByRole("tab", { name: "Domains" }).click();
    await page.locator("[data-domain]").first().waitFor();
    assert.match(await page.locator('[data-domain="acme.io"]').innerText(), /Not Started/i);
    await app.screenshot("resend-5-domains");
    await page.getByPlaceholder("Search...").fill("acme.dev");
    assert.equal(await page.locator("[data-domain]").count(), 2);
    await page.getByPlaceholder("Search...").fill("prod");
    await page.getByRole("tab", { name: "API Keys" }).click();
    await page.locator("[data-api-key]").first().waitFor();
    assert.equal(await page.locator("[data-api-key]").count(), 1);
    await page.getByPlaceholder("Search...").fill("");

    await page.locator("[data-api-key]", { hasText: "Production" }).click();
    const details = page.locator("[data-key-details]");
    const id = await details.getAttribute("data-key-details");
    assert.match(await details.innerText(), new RegExp(`re_${id.slice(0, 12)}\\.\\.\\.${id.slice(-4)}`));
    await details.getByRole("button", { name: "Copy ID" }).click();
    await details.getByRole("button", { name: "Copied" }).waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), id);
    await app.screenshot("resend-6-api-key-copied");
    await details.getByRole("button", { name: "Copy ID" }).waitFor({ timeout: 4000 });

    await page.getByRole("tab", { name: "Audiences" }).click();
    await page.locator("[data-audience]").first().waitFor();
    assert.match(await page.locator("[data-audience]").first().innerText(), /ID: \w{8}-\w{3}\.\.\./);
    await app.screenshot("resend-7-audiences");
    assert.deepEqual(app.errors, []);
  });

  test("an e-mail picked in the command palette opens with its details shown", async () => {
    const { page } = app;
    const id = await pickInPalette(app, "@", "m-");
    await page.locator(`.console__body[data-tab="emails"] .resend-details[data-details="${id}"]`).waitFor(TIMEOUT);
    assert.deepEqual(app.errors, []);
  });
});

describe("Resend console when the provider's answers cannot be read", () => {
  let app;
  const scenario = (name) => fetch(new URL("/__mock/scenario", app.mocks.origins.resend), { method: "POST", body: JSON.stringify({ scenario: name }) });
  before(async () => {
    // Started without the token, so nothing is cached: the reload with it is a first start.
    app = await startApp({ seenOnboarding: true });
    await scenario("malformed");
    app.host.keychain.set("resend", "re_t");
    await app.page.reload();
    await app.page.locator(".sidebar").waitFor();
    await app.openView("resend", "resend-8-malformed-opening");
  });
  after(() => app?.close());

  const panel = (page, tab = "emails") => page.locator(`.console__body[data-tab="${tab}"] .error-panel`);

  test("every tab says so in place of its list, never that there is nothing", async () => {
    const { page } = app;
    await panel(page, "overview").waitFor(TIMEOUT);
    assert.match(await panel(page, "overview").innerText(), /No se pudo conectar con Resend[\s\S]*Resend devolvió una respuesta que no se pudo leer\.[\s\S]*Reintentar/);
    assert.equal(await page.locator(".resend-summary__line").count(), 0);
    await app.screenshot("resend-9-overview-failed");
    for (const [tab, key, empty] of [
      ["Emails", "emails", "No emails yet"],
      ["Domains", "domains", "No domains configured"],
      ["API Keys", "apikeys", "No API keys found"],
      ["Audiences", "audiences", "No audiences created yet"],
    ]) {
      await page.getByRole("tab", { name: tab }).click();
      await panel(page, key).waitFor(TIMEOUT);
      assert.equal(await page.getByText(empty).count(), 0, `${tab} says "${empty}"`);
    }
    await page.getByRole("tab", { name: "Emails" }).click();
    await panel(page).waitFor(TIMEOUT);
    await app.screenshot("resend-10-emails-failed");
  });

  test("Reintentar brings the e-mails once Resend answers, and a later failure keeps them under a notice", async () => {
    const { page } = app;
    await scenario("ok");
    await panel(page).getByRole("button", { name: "Reintentar" }).click();
    await page.locator(".resend-emails__cols[data-email]").first().waitFor(TIMEOUT);
    assert.equal(await panel(page).count(), 0);

    await scenario("malformed");
    await page.getByRole("button", { name: "Refresh" }).click();
    const notice = page.locator(".console__body .stale-notice");
    await notice.waitFor(TIMEOUT);
    assert.match(await notice.innerText(), /No se pudo conectar con Resend\.[\s\S]*no se pudo leer\.[\s\S]*Datos de hace/);
    assert.ok((await page.locator(".resend-emails__cols[data-email]").count()) > 0);
    await app.screenshot("resend-11-emails-stale");
    assert.deepEqual(app.errors, []);
  });
});
