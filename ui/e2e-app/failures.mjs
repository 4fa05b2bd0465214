// A console's failures in the real window, from one table: every tab under every way its mock can
// fail, then every tab losing its provider after a good load, then coming back. One window per
// console; a case switches the mock's scenario and loads what it needs from nothing, so each row
// sees the failure as a first start would.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import {
  clickPastToasts,
  emptyOrZeroTexts,
  failureTexts,
  failureTitle,
  openTab,
  openView,
  passOnboarding,
  reloadWithoutCache,
  startSuite,
  storeToken,
  tabPanel,
} from "./harness.mjs";
import { waitFor } from "./webdriver.mjs";

/** Where each provider keeps the token the panel asks to check (a refused token's reason). */
const HINTS = {
  vercel: "Verifica el token en Account Settings → Tokens. Necesita permisos de lectura.",
  render: "Verifica el API key en Account Settings → API Keys.",
  resend: "Verifica el API key en el dashboard → API Keys.",
  koyeb: "Verifica el API token en Settings → API.",
  github: "Verifica el token en Settings → Developer settings → Personal access tokens.",
};

/** How far away the mock's limit answers put their reset, for the scenario rate-limited. */
const LIMIT_RESET_S = 600;

const clock = (at) => new Date(at).toLocaleTimeString("es", { hour: "2-digit", minute: "2-digit" });

/**
 * The reason a panel gives for each scenario of the mock: a limit says when its reset comes (the
 * mock names one for every provider) for the first limited answer, asked between `from` and `to`
 * (the view holds that answer's back-off and repeats its reset), that minute or the next.
 */
export function expectedReason(spec, scenario, from = Date.now(), to = from) {
  switch (scenario) {
    case "server-error":
      return `${spec.label} respondió con el error 500.`;
    case "malformed":
    case "wrong-shape":
      return `${spec.label} devolvió una respuesta que no se pudo leer.`;
    case "unauthorized":
      return HINTS[spec.provider];
    case "rate-limited": {
      const last = to + 60_000;
      const clocks = new Set();
      for (let then = from; then < last; then += 30_000) clocks.add(clock(then + LIMIT_RESET_S * 1000));
      clocks.add(clock(last + LIMIT_RESET_S * 1000));
      return new RegExp(`^Rate limit alcanzado\\. Se reintentará a las (${[...clocks].join("|")})\\.$`);
    }
    default:
      throw new Error(`no reason known for ${scenario}`);
  }
}

/** The mock's scenario options for each case. */
const SCENARIO_OPTIONS = { "rate-limited": { retryAfter: LIMIT_RESET_S } };

// A 200 the client cannot read comes two ways: a body that is no JSON, and JSON of another form.
export const SCENARIOS = ["server-error", "malformed", "wrong-shape", "unauthorized", "rate-limited"];

const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const source = (reason) => (reason instanceof RegExp ? reason.source.replace(/^\^|\$$/g, "") : escaped(reason));

/** The whole text of the panel drawn in place of what failed: title, reason, retry. */
const panelText = (label, reason) => new RegExp(`^${escaped(failureTitle(label))} ${source(reason)} Reintentar$`);
/** The whole text of the notice above data that stays: title, reason, the data's age, retry. */
const noticeText = (label, reason) => new RegExp(`^${escaped(failureTitle(label))}\\. ${source(reason)} Datos de hace .+\\. Reintentar$`);

/**
 * Registers the failure journeys of a console of consoles.mjs: each of `scenarios` on every tab,
 * then, with `stale`, every tab failing after a good load. `suite` names the screenshots' folder.
 */
export function failureJourneys(spec, { scenarios = SCENARIOS, stale = true, suite: suiteName = `${spec.provider}-failures` } = {}) {
  const { provider, label, tabs } = spec;
  describe(`${label}'s failures in the real window`, () => {
    let suite;
    let app;
    // The scenario the document was last loaded from nothing under; null once a case mixed them.
    let loadedUnder = null;
    // When the view last met the scenario from a fresh start: a limit's back-off dates from then.
    let scenarioSince = Date.now();
    before(async () => {
      suite = await startSuite(suiteName);
      storeToken(provider, `e2e-${provider}-failures`);
      app = await suite.launch();
      await passOnboarding(app);
    });
    after(() => suite?.close());

    const reach = (row) => (row.reach ? row.reach(app) : openTab(app, row.tab));

    /** The document loaded from nothing with the provider failing, on the console's view. */
    async function failingFromNothing(scenario, row) {
      if (row.before) {
        await suite.scenario(provider, "ok");
        await reloadWithoutCache(app);
        await openView(app, label);
        await row.before(app);
        await suite.scenario(provider, scenario, SCENARIO_OPTIONS[scenario]);
        scenarioSince = Date.now();
        loadedUnder = null;
      } else if (loadedUnder !== scenario) {
        await suite.scenario(provider, scenario, SCENARIO_OPTIONS[scenario]);
        scenarioSince = Date.now();
        await reloadWithoutCache(app);
        await openView(app, label);
        loadedUnder = scenario;
      }
      await reach(row);
    }

    /** Waits for the provider's failure on the tab: the texts of its panels or notices. */
    const failuresOnTab = () =>
      waitFor(
        `the ${label} failure on the tab`,
        async () => {
          const found = await failureTexts(app, label, await tabPanel(app));
          return found.length > 0 && found;
        },
        { timeoutMs: 30_000 },
      );

    /** Waits for the panel with the reason and checks that nothing on the tab pretends to be data. */
    async function showsPanel(reason) {
      for (const text of await failuresOnTab()) assert.match(text, panelText(label, reason));
      assert.deepEqual(await emptyOrZeroTexts(app, await tabPanel(app)), [], "a failure is drawn as an empty list or a zero");
    }

    const shows = async (row, text = row.shows) => (await app.findAllByText(text, { within: await tabPanel(app) })).length > 0;

    /**
     * Presses each " Reintentar" of the tab once, as a user who then waits (a retry asked again
     * while its fetch runs starts that fetch over), and those of notices that come up meanwhile
     * (another query of the tab failing a moment later). Done when `text` is back with no failure.
     */
    async function retriedBack(row, text = row.shows) {
      const pressed = new Set();
      await waitFor(
        `${row.tab}'s data back`,
        async () => {
          const panel = await tabPanel(app);
          for (const retry of await app.findAllByRole("button", "Reintentar", { within: panel })) {
            const id = JSON.stringify(retry);
            if (pressed.has(id)) continue;
            pressed.add(id);
            // One retry can renew what another notice stood for: that notice is gone before its turn.
            await clickPastToasts(app, retry).catch((error) => {
              if (error.webdriver !== "stale element reference") throw error;
            });
          }
          return pressed.size > 0 && (await failureTexts(app, label, panel)).length === 0 && (await shows(row, text));
        },
        { timeoutMs: 30_000, intervalMs: 500 },
      );
    }

    for (const scenario of scenarios) {
      for (const row of tabs) {
        test(`${row.tab}, the provider answering ${scenario}: the panel says why, nothing drawn as empty`, async () => {
          await failingFromNothing(scenario, row);
          await showsPanel(expectedReason(spec, scenario, scenarioSince, Date.now()));
          if (row === tabs[0]) await suite.screenshot(app, `${scenario}-${row.tab}`);
        });
      }
      test(`after ${scenario}, once the provider answers again, Reintentar brings the data back`, async () => {
        await suite.scenario(provider, "ok");
        const last = tabs.at(-1);
        await retriedBack(last, last.back ?? last.shows);
        loadedUnder = null;
      });
    }

    for (const row of stale ? tabs : []) {
      test(`${row.tab}: data loaded before a failure stays under the notice, Reintentar and Refresh renew it`, async () => {
        await suite.scenario(provider, "ok");
        await reloadWithoutCache(app);
        await openView(app, label);
        loadedUnder = null;
        if (row.before) await row.before(app);
        await reach(row);
        if (row.pick) await row.pick(app);
        await waitFor(`${row.tab}'s data`, () => shows(row), { timeoutMs: 20_000 });

        const reason = expectedReason(spec, "server-error");
        const staleAfterRefresh = async () => {
          await suite.scenario(provider, "server-error");
          await clickPastToasts(app, await app.byRole("button", "Refresh"));
          for (const text of await failuresOnTab()) assert.match(text, noticeText(label, reason));
          assert.equal(await shows(row), true, `${row.shows} stays on screen`);
        };

        await staleAfterRefresh();
        await suite.screenshot(app, `stale-${row.tab}`);
        await suite.scenario(provider, "ok");
        await retriedBack(row);

        await staleAfterRefresh();
        await suite.scenario(provider, "ok");
        await clickPastToasts(app, await app.byRole("button", "Refresh"));
        await app.gone("the notice", async () => failureTexts(app, label, await tabPanel(app)), { timeoutMs: 30_000 });
        assert.equal(await shows(row), true);
      });
    }
  });
}
