import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startApp } from "./harness.mjs";

/** The Authorization header of the last proxied request to a path, however the headers travel. */
function lastAuthorization(app, pathEnd) {
  const call = app.host.calls.filter((c) => c.cmd === "http.fetch" && new URL(c.args.url).pathname.endsWith(pathEnd)).at(-1);
  if (!call) return null;
  const pairs = Array.isArray(call.args.headers) ? call.args.headers : Object.entries(call.args.headers ?? {});
  return pairs.find(([name]) => name.toLowerCase() === "authorization")?.[1] ?? null;
}

describe("settings", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { koyeb: "koyeb_stored" } });
  });
  after(() => app?.close());

  test("shows every provider, the local banner and the footer count", async () => {
    const { page } = app;
    await app.openView("settings", "settings-0-initial");
    await page.getByText("Modo local activo — todo en tu PC, nada sale de aquí.").waitFor();
    assert.deepEqual(await page.locator(".provider-tile").evaluateAll((tiles) => tiles.map((t) => t.dataset.provider)), [
      "vercel",
      "render",
      "resend",
      "koyeb",
      "github",
    ]);
    assert.equal(await page.locator('.provider-tile[data-provider="koyeb"]').innerText().then((t) => t.includes("Connected")), true);
    assert.equal(await page.locator(".settings-footer__line").innerText(), "4 Integrations with issues: Vercel, Render, Resend, GitHub");
    assert.equal(await page.locator(".top-bar__current").innerText(), "Settings");
  });

  test("a passing test stores the token as typed and turns the sidebar dot green", async () => {
    const { page } = app;
    assert.equal(await page.locator('.sidebar [data-view="vercel"] .service-dot--idle').count(), 1);
    await page.getByPlaceholder("vcp_...").fill("vcp_e2e ");
    await page.getByRole("button", { name: "Guardar y probar" }).click();
    await page.locator(".token-chip--ok").waitFor();
    await page.locator('.sidebar [data-view="vercel"] .service-dot--ok').waitFor();
    assert.equal(app.host.keychain.get("vercel"), "vcp_e2e ");
    assert.equal(lastAuthorization(app, "/v2/user"), "Bearer vcp_e2e ");
    assert.equal(await page.locator(".token-card__main").innerText(), "Probar conexión");
    await page.waitForTimeout(300);
    await app.screenshot("settings-1-vercel-connected");
  });

  test("a refused token shows the provider's reason and stores nothing", async () => {
    const { page, host } = app;
    const realFetch = host.commands["http.fetch"];
    host.commands["http.fetch"] = async (args) =>
      new URL(args.url).pathname === "/v1/services"
        ? { status: 401, statusText: "Unauthorized", url: args.url, headers: [["content-type", "application/json"]], body: '{"message":"invalid API key"}', bodyEncoding: "utf8" }
        : realFetch(args);
    try {
      await page.locator('.provider-tile[data-provider="render"]').click();
      await page.getByPlaceholder("rnd_...").fill("rnd_wrong");
      await page.getByRole("button", { name: "Guardar y probar" }).click();
      await page.getByText("Authentication Failed").waitFor();
      assert.equal(
        await page.locator(".token-card__error p").innerText(),
        "invalid API key. Verifica que el token no haya expirado y tenga los scopes necesarios.",
      );
      assert.equal(await page.locator('.provider-tile[data-provider="render"]').innerText().then((t) => t.includes("Auth Failed")), true);
      assert.equal(host.keychain.has("render"), false);
      await page.waitForTimeout(300);
      await app.screenshot("settings-2-render-refused");
    } finally {
      host.commands["http.fetch"] = realFetch;
    }
  });

  test("the GitHub card unfolds its help steps and its link goes to the system browser", async () => {
    const { page } = app;
    await page.locator('.provider-tile[data-provider="github"]').click();
    await page.getByText("How to get your GitHub token").click();
    assert.equal(await page.locator(".token-help__body li").count(), 6);
    await page.getByText("Open GitHub tokens page").click();
    await app.until(() => app.host.openedUrls.length > 0, 2500);
    assert.deepEqual(app.host.openedUrls, ["https://github.com/settings/tokens"]);
    assert.equal(app.context.pages().length, 1);
    assert.equal(await page.getByText("Workspace ID").count(), 0);
    await app.screenshot("settings-3-github-help");
  });

  test("the global health test goes through the host and only changes the footer", async () => {
    const { page } = app;
    const before = app.host.calls.length;
    await page.getByRole("button", { name: "Global Health Test" }).click();
    await page.locator(".settings-footer__line", { hasText: /healthy|issues/ }).waitFor();
    await page.waitForFunction(() => !document.querySelector(".settings-footer__health")?.disabled);
    const fetched = app.host.calls.slice(before).filter((c) => c.cmd === "http.fetch").map((c) => new URL(c.args.url).pathname);
    assert.deepEqual(fetched, ["/v2/user", "/v1/apps"]);
    assert.equal(await page.locator(".settings-footer__line").innerText(), "All integrations healthy");
    // The render tile keeps the failure of its own card test.
    assert.equal(await page.locator('.provider-tile[data-provider="render"]').innerText().then((t) => t.includes("Auth Failed")), true);
    await app.screenshot("settings-4-health-test");
  });

  test("deleting a token asks once, then clears the card, the keychain and the dot", async () => {
    const { page } = app;
    await page.locator('.provider-tile[data-provider="vercel"]').click();
    await page.getByRole("button", { name: "Delete Configuration" }).click();
    await page.locator(".swal2-title", { hasText: "¿Eliminar la configuración de Vercel?" }).waitFor();
    await page.locator(".swal2-cancel").click();
    await page.locator(".swal2-container").waitFor({ state: "detached" });
    assert.equal(app.host.keychain.has("vercel"), true);

    await page.getByRole("button", { name: "Delete Configuration" }).click();
    await page.locator(".swal2-confirm", { hasText: "Eliminar" }).click();
    await page.locator('.sidebar [data-view="vercel"] .service-dot--idle').waitFor();
    assert.equal(app.host.keychain.has("vercel"), false);
    assert.equal(await page.getByPlaceholder("vcp_...").inputValue(), "");
    assert.deepEqual(app.errors, []);
  });
});
