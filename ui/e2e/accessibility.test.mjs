import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openTab, TIMEOUT } from "./consoles.mjs";
import { startApp } from "./harness.mjs";
import { storedEdge, storedNode, storedWorkflows } from "./storedWorkflow.mjs";

/** What has the keyboard focus, and whether a ring shows it (its own outline, or its field's frame). */
function focusedAndShown() {
  const element = document.activeElement;
  if (!element || element === document.body) return { name: "body", shown: true };
  const own = getComputedStyle(element);
  const outlined = own.outlineStyle !== "none" && Number.parseFloat(own.outlineWidth) > 0;
  const frame = element.matches("input") ? getComputedStyle(element.parentElement).boxShadow : "none";
  const name = `${element.tagName.toLowerCase()}.${[...element.classList].join(".")} ${element.textContent?.trim().slice(0, 30) ?? ""}`;
  return { name, shown: outlined || frame !== "none" };
}

/** Animations that would run for ever; a stopped document has none. */
const endlessAnimations = () =>
  document
    .getAnimations()
    .filter((animation) => animation.effect?.getComputedTiming().iterations === Infinity)
    .map((animation) => `${animation.animationName ?? "?"} on ${animation.effect?.target?.className ?? "?"}`);

/** Resolves after the page has drawn two more frames. */
const twoFrames = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));

describe("keyboard focus", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_t" } });
  });
  after(() => app?.close());

  test("every control of the shell and Settings shows a ring when Tab reaches it", async () => {
    const { page } = app;
    await app.openView("settings");
    const unseen = new Set();
    const seen = new Set();
    for (let i = 0; i < 45; i++) {
      await page.keyboard.press("Tab");
      const { name, shown } = await page.evaluate(focusedAndShown);
      seen.add(name);
      if (!shown) unseen.add(name);
    }
    assert.ok(seen.size > 20, `Tab reached only ${[...seen].join(" | ")}`);
    assert.deepEqual([...unseen], []);
  });

  test("the alerts search shows its focus", async () => {
    const { page } = app;
    await app.openView("notifications");
    const frame = page.locator(".alerts__search");
    const before = await frame.evaluate((element) => getComputedStyle(element).boxShadow);
    await page.locator(".alerts__search input").focus();
    await page.keyboard.type("deploy");
    const after = await frame.evaluate((element) => getComputedStyle(element).boxShadow);
    assert.notEqual(after, before);
    assert.match(after, /rgb\(129, 140, 248\)/);
    await app.screenshot("alerts-1-search-focus");
    assert.deepEqual(app.errors, []);
  });
});

describe("motion", () => {
  test("the dashboard's attention rings pulse a few times, not for ever", async () => {
    const app = await startApp({ seenOnboarding: true, mockProviders: false });
    try {
      await app.page.locator(".status-card__ring").first().waitFor();
      assert.deepEqual(await app.page.evaluate(endlessAnimations), []);
    } finally {
      await app.close();
    }
  });

  test("the welcome rings pulse a few times, not for ever", async () => {
    const app = await startApp({ mockProviders: false });
    try {
      const ring = app.page.locator(".welcome__ring").last();
      await ring.waitFor();
      await app.page.evaluate(twoFrames);
      const loops = await ring.evaluate((element) =>
        element.getAnimations().map((animation) => [animation.playState, animation.effect?.getComputedTiming().iterations]),
      );
      assert.deepEqual(loops, [["running", 3]]);
      assert.deepEqual(await app.page.evaluate(endlessAnimations), []);
    } finally {
      await app.close();
    }
  });

  test("reduced motion stops the welcome rings and makes view changes instant", async () => {
    const app = await startApp({ mockProviders: false, reducedMotion: "reduce" });
    try {
      const { page } = app;
      const ring = page.locator(".welcome__ring").last();
      await ring.waitFor();
      // The ring's animation starts on the next frame; read it once it has had two.
      await page.evaluate(twoFrames);
      const first = await ring.evaluate((element) => getComputedStyle(element).scale);
      await page.waitForTimeout(700);
      assert.equal(await ring.evaluate((element) => getComputedStyle(element).scale), first);
      assert.deepEqual(await page.evaluate(endlessAnimations), []);

      await page.getByRole("button", { name: "Saltar" }).click();
      await page.getByRole("button", { name: "Entrar en modo local" }).click();
      await page.locator(".dashboard").waitFor();
      await page.click('.sidebar [data-view="settings"]');
      const view = page.locator(".view-switcher__view");
      await page.locator(".settings").waitFor();
      // Two frames: a fade of 0.18 s out and in would still be far from done.
      await page.evaluate(twoFrames);
      assert.equal(await view.evaluate((element) => getComputedStyle(element).opacity), "1");
      assert.deepEqual(await page.evaluate(endlessAnimations), []);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});

/**
 * The shown nodes of the page's accessibility tree in document order, as Chromium computes them:
 * role, name, description, heading level, and the placeholder a text field's name could fall back to.
 */
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
    return nodes
      .filter((node) => !node.ignored)
      .map((node) => ({
        role: node.role?.value,
        name: node.name?.value ?? "",
        description: node.description?.value ?? "",
        level: property(node, "level"),
        placeholder: node.name?.sources?.find((source) => source.attribute === "placeholder")?.attributeValue?.value ?? null,
      }));
  } finally {
    await cdp.detach();
  }
}

const FIELD_ROLES = new Set(["textbox", "searchbox", "combobox", "spinbutton"]);

// Each rule reads the tree (and the page) and returns what breaks it; an empty list passes.
const headingSkips = (tree) => {
  const skips = [];
  let last = 0;
  for (const { role, level, name } of tree) {
    if (role !== "heading") continue;
    if (level > last + 1) skips.push(`h${last} → h${level} "${name}"`);
    last = level;
  }
  return skips;
};

const fieldsWithoutOwnName = (tree) =>
  tree.filter(({ role, name, placeholder }) => FIELD_ROLES.has(role) && (name === "" || name === placeholder)).map(({ role, name }) => `${role} "${name}"`);

// The drawings of figures: each is an image whose name states them.
const CHARTS = ".day-bars, .fill-bar, .traffic-bars, .today-bars, .resend-bars, svg.sparkline";
// Where English sits in the Spanish document: tab names, column heads, empty texts.
const ENGLISH = [
  ".console__tabs [role=tab]",
  ".logs__switch [role=tab]",
  ".console-table__head",
  ".console-empty",
  ".detail-box__empty",
  ".render-detail__empty",
  ".log-box__empty",
  ".alerts-feed__empty",
].join(", ");

function pageFaults({ charts, english }) {
  const shown = (element) => element.getClientRects().length > 0;
  const what = (element) => `${element.getAttribute("class") ?? element.tagName} "${element.textContent.trim().slice(0, 30)}"`;
  return {
    charts: [...document.querySelectorAll(charts)]
      .filter(shown)
      .filter((chart) => chart.getAttribute("role") !== "img" || !/\d/.test(chart.getAttribute("aria-label") ?? ""))
      .map(what),
    english: [...document.querySelectorAll(english)]
      .filter(shown)
      .filter((element) => element.closest("[lang]")?.getAttribute("lang") !== "en")
      .map(what),
    documentLang: document.documentElement.lang,
  };
}

const WORKFLOWS_KEY = "torvane-workflows";
const checkedAt = new Date().toISOString();
const workflowNodes = [
  storedNode("wf-a11y", { id: "n-api", label: "api", health: "healthy", lastChecked: checkedAt, latencyMs: 90, latencyHistory: [120, 80, 90], healthEndpoint: "http://127.0.0.1:9/health", position: { x: 0, y: 0 } }),
  storedNode("wf-a11y", { id: "n-db", label: "db", position: { x: 420, y: 120 } }),
];
const workflowEdge = storedEdge("wf-a11y", { id: "e-1", source: "n-api", target: "n-db", combinedLatencyHistory: [40, 55, 48] });

const view = (id) => (app) => app.openView(id, `a11y-${id}`);
const tab = (id, key) => async (app) => {
  await app.openView(id, `a11y-${id}`);
  await openTab(app, key);
};
const click = (selector) => (app) => app.page.locator(selector).first().click();

// The states a user reaches, each from the one before it: every view, every console tab, the
// details that open inside them, and the workflow editor with its inspectors.
const STATES = [
  ["the dashboard", [view("dashboard"), (app) => app.page.locator(".day-bars").waitFor(TIMEOUT)]],
  ["Vercel's overview", [view("vercel"), (app) => app.page.locator(".today-bars").waitFor(TIMEOUT)]],
  ["Vercel's deployments and one's detail", [tab("vercel", "deployments"), click(".deployment-row__name"), (app) => app.page.locator(".log-line").first().waitFor(TIMEOUT)]],
  ["Vercel's projects and one's detail", [tab("vercel", "projects"), click(".project-card"), (app) => app.page.locator(".detail-box__row").first().waitFor(TIMEOUT)]],
  ["Vercel's env vars with the project picker open", [tab("vercel", "env"), (app) => app.page.getByRole("button", { name: "Select project" }).click()]],
  ["a project's env vars", [(app) => app.page.getByRole("option", { name: /acme-web/ }).click(), (app) => app.page.locator(".env-row").first().waitFor(TIMEOUT)]],
  ["Render's overview", [view("render")]],
  ["Render's services and one's detail", [tab("render", "services"), click(".render-name__text"), (app) => app.page.locator(".render-detail").waitFor(TIMEOUT)]],
  ["Render's deployments", [tab("render", "deployments")]],
  ["Resend's overview", [view("resend"), (app) => app.page.locator(".resend-bars").waitFor(TIMEOUT)]],
  ...["emails", "domains", "apikeys", "audiences"].map((key) => [`Resend's ${key}`, [tab("resend", key)]]),
  ["Koyeb's overview", [view("koyeb")]],
  ["Koyeb's apps and a service's detail", [tab("koyeb", "apps"), click('.koyeb-app[data-app="shop"] .koyeb-app__head'), click('.koyeb-service-row[data-service="api"]'), (app) => app.page.locator(".koyeb-detail .koyeb-fact").first().waitFor(TIMEOUT)]],
  ["Koyeb's deployments", [tab("koyeb", "deployments")]],
  ["Koyeb's secrets", [tab("koyeb", "secrets")]],
  ["GitHub's repositories", [view("github")]],
  ["GitHub's branches", [tab("github", "branches")]],
  ["the alerts", [view("notifications")]],
  ["Settings", [view("settings")]],
  ["the workflow editor", [view("topology"), (app) => app.page.locator(".react-flow__node").first().waitFor()]],
  ["a node's inspector", [(app) => app.page.getByRole("button", { name: "Fit view" }).click(), click('.react-flow__node[data-id="n-api"]'), (app) => app.page.getByRole("complementary", { name: "Inspector de nodo" }).waitFor()]],
  ["an edge's inspector", [click(".react-flow__edge"), (app) => app.page.getByRole("complementary", { name: "Inspector de arista" }).waitFor()]],
];

describe("what a screen reader is given", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { vercel: "vcp_t", render: "rnd_t", resend: "re_t", koyeb: "koyeb_t", github: "ghp_t" } });
    // The editor's first-time welcome would cover the canvas.
    await app.reloadWith({ [WORKFLOWS_KEY]: storedWorkflows({ id: "wf-a11y", name: "Prod", nodes: workflowNodes, edges: [workflowEdge] }), "torvane-onboarding-seen": "true" });
    await app.page.locator(".sidebar").waitFor();
  });
  after(() => app?.close());

  for (const [state, steps] of STATES) {
    test(`${state}: headings in order, fields named, charts in words, English marked`, async () => {
      for (const step of steps) await step(app);
      await app.page.waitForTimeout(300); // a detail or a tab fades in
      const tree = await accessibilityTree(app.page);
      const faults = await app.page.evaluate(pageFaults, { charts: CHARTS, english: ENGLISH });
      assert.deepEqual(
        { headingSkips: headingSkips(tree), fieldsWithoutOwnName: fieldsWithoutOwnName(tree), ...faults },
        { headingSkips: [], fieldsWithoutOwnName: [], charts: [], english: [], documentLang: "es" },
      );
    });
  }

  test("the charts state their figures", async () => {
    await app.openView("dashboard");
    const images = (await accessibilityTree(app.page)).filter(({ role }) => role === "image").map(({ name }) => name);
    assert.ok(images.some((name) => /^Deployments por día: hace 7 días \d+, .*, ayer \d+, hoy \d+$/.test(name)), images.join(" | "));
    assert.ok(images.some((name) => /^\d+ de \d+ servicios activos$/.test(name)), images.join(" | "));
    await app.openView("topology");
    await app.page.locator('.react-flow__node[data-id="n-api"]').click();
    const inspector = app.page.getByRole("complementary", { name: "Inspector de nodo" });
    assert.equal(
      await inspector.getByRole("img").getAttribute("aria-label"),
      "Historial de latencia, 3 medidas: mínima 80 ms, máxima 120 ms, última 90 ms",
    );
  });

  test("a token field is named by its provider, never by its masked value", async () => {
    await app.openView("settings");
    const card = app.page.getByRole("region", { name: "Vercel Integration" });
    await card.locator("input[type=password]").fill("vcp_secret_value");
    const fields = (await accessibilityTree(app.page)).filter(({ role }) => role === "textbox").map(({ name }) => name);
    assert.ok(fields.includes("Token de Vercel"), fields.join(" | "));
    assert.ok(fields.every((name) => !/•|vcp_|Mostrar/.test(name)), fields.join(" | "));
  });
});

describe("the sidebar's service dots in words", () => {
  test("each row's description says what its dot's colour does", async () => {
    const app = await startApp({ seenOnboarding: true, tokens: { vercel: "vcp_t", render: "rnd_t", resend: "re_t" } });
    try {
      const scenario = (provider, name) =>
        fetch(new URL("/__mock/scenario", app.mocks.origins[provider]), { method: "POST", body: JSON.stringify({ scenario: name }) });
      await scenario("render", "unauthorized");
      await scenario("resend", "server-error");
      await app.page.getByRole("button", { name: "Actualizar todo" }).click();
      const expected = { Vercel: "Conectado", Render: "Requiere atención", Resend: "Con errores", Koyeb: "Sin configurar", GitHub: "Sin configurar" };
      const descriptions = async () => {
        const tree = await accessibilityTree(app.page);
        return Object.fromEntries(Object.keys(expected).map((name) => [name, tree.find((node) => node.role === "button" && node.name === name)?.description]));
      };
      // The refused token and the failing API are known once their answers are in.
      let described = await descriptions();
      for (let tries = 0; tries < 75 && JSON.stringify(described) !== JSON.stringify(expected); tries++) {
        await app.page.waitForTimeout(200);
        described = await descriptions();
      }
      assert.deepEqual(described, expected);
      // The state is a description: the row's name stays its label, which views are opened by.
      assert.equal((await accessibilityTree(app.page)).filter((node) => node.role === "button" && node.name === "Render").length, 1);
    } finally {
      await app.close();
    }
  });
});

describe("the command palette as a combobox", () => {
  test("Down and Up move the highlighted option, Enter opens it, Escape closes", async () => {
    const app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_t", koyeb: "koyeb_t" } });
    try {
      const { page } = app;
      await app.openView("settings");
      await page.keyboard.press("Control+k");
      const field = page.getByRole("combobox", { name: "Buscar deployments, servicios y emails" });
      assert.equal(await field.evaluate((element) => element === document.activeElement), true);
      assert.equal(await field.getAttribute("aria-expanded"), "false");
      await page.keyboard.type("o");
      const options = page.getByRole("listbox", { name: "Resultados" }).getByRole("option");
      await options.nth(2).waitFor(TIMEOUT);
      assert.equal(await field.getAttribute("aria-expanded"), "true");

      /** The option the field points at, and the ones marked selected. */
      const highlighted = () =>
        page.evaluate(() => {
          const input = document.querySelector(".palette__input");
          const pointed = document.getElementById(input.getAttribute("aria-activedescendant"));
          const selected = [...document.querySelectorAll("[role=option][aria-selected=true]")];
          return { pointed: pointed?.dataset.entry, selected: selected.map((option) => option.dataset.entry) };
        });
      const ids = await options.evaluateAll((all) => all.map((option) => option.dataset.entry));
      assert.deepEqual(await highlighted(), { pointed: ids[0], selected: [ids[0]] });
      await page.keyboard.press("ArrowUp");
      assert.deepEqual(await highlighted(), { pointed: ids[0], selected: [ids[0]] });
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("ArrowDown");
      assert.deepEqual(await highlighted(), { pointed: ids[2], selected: [ids[2]] });
      await page.keyboard.press("ArrowUp");
      assert.deepEqual(await highlighted(), { pointed: ids[1], selected: [ids[1]] });
      await app.screenshot("a11y-palette-highlight");
      // The focus never left the field.
      assert.equal(await field.evaluate((element) => element === document.activeElement), true);

      // A new query starts from its first option.
      await page.keyboard.type("u");
      await page.waitForTimeout(100);
      const first = await options.first().getAttribute("data-entry");
      assert.deepEqual(await highlighted(), { pointed: first, selected: [first] });

      await page.keyboard.press("Escape");
      await page.locator(".palette__panel").waitFor({ state: "detached" });
      await page.keyboard.press("Control+k");
      await field.fill("notif");
      await page.getByRole("option", { name: "Notifications Vista" }).waitFor();
      await page.keyboard.press("Enter");
      await page.locator('.sidebar [data-view="notifications"].nav-row--active').waitFor();
      await page.locator(".palette__panel").waitFor({ state: "detached" });
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});
