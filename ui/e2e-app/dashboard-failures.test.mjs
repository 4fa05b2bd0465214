// The dashboard of a first start whose providers fail, in the real window: the cards of Vercel and
// Render, answering 500 from the first request, say they could not connect and why, not a healthy
// account with nothing in it; the cards of the providers that answer fill beside them, and the
// failing ones fill too once their providers answer and the user refreshes.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { clickPastToasts, passOnboarding, startSuite, storeToken } from "./harness.mjs";
import { waitFor } from "./webdriver.mjs";

const FAILING = [
  { provider: "vercel", label: "Vercel", healthy: /Healthy|deployments hoy/, filled: /\d+ deployments hoy/ },
  { provider: "render", label: "Render", healthy: /Live|activos/, filled: /\d+ \/ \d+ activos/ },
];

describe("the dashboard of a first start with failing providers", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("dashboard-failures");
    for (const provider of ["vercel", "render", "resend", "koyeb"]) storeToken(provider, `e2e-${provider}-dashboard`);
    for (const { provider } of FAILING) await suite.scenario(provider, "server-error");
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());

  /** A status card's whole text, once it has stopped loading. */
  const cardText = (label) =>
    waitFor(
      `the ${label} card`,
      async () => {
        const text = await app.textOf(await app.byRole("button", new RegExp(`^${label} `)));
        return !text.includes("Cargando...") && text;
      },
      { timeoutMs: 30_000 },
    );

  test("Vercel's and Render's cards say they could not connect, with the reason", async () => {
    for (const { label, healthy } of FAILING) {
      const text = await cardText(label);
      assert.match(text, new RegExp(`^${label} Unavailable No se pudo conectar ${label} respondió con el error 500\\.$`));
      assert.doesNotMatch(text, healthy);
    }
    await app.byText(/^\d+ emails enviados$/);
    await app.byText(/^\d+ servicios healthy$/);
    await suite.screenshot(app, "failing-cards");
  });

  test("once the providers answer, Refresh fills their cards", async () => {
    for (const { provider } of FAILING) await suite.scenario(provider, "ok");
    await clickPastToasts(app, await app.byRole("button", "Refresh"));
    for (const { label, filled } of FAILING) {
      await waitFor(`the ${label} card's figures`, async () => filled.test(await cardText(label)), { timeoutMs: 30_000 });
    }
    await suite.screenshot(app, "filled-cards");
  });
});
