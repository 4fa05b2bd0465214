// Every view and console tab in the real window at the smallest size the window allows and at a
// large one: a picture of each (build/test-results/e2e-app/sizes/) and a look through the page's
// element boxes for anything that leaves its container sideways, where WebKit's own layout,
// fonts and scrollbars decide what fits.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { CONSOLES } from "./consoles.mjs";
import { openTab, openView, passOnboarding, startSuite, storeToken, tabPanel } from "./harness.mjs";
import { sleep, waitFor } from "./webdriver.mjs";

const SIZES = [
  { width: 900, height: 600 },
  { width: 1600, height: 1200 },
];

const PLAIN_VIEWS = ["Dashboard", "Topología", "Alertas", "Configuración"];

// Each element against the nearest ancestor that clips it sideways (the viewport when none does).
// Only the logs' box scrolls sideways by design, for lines as long as the service wrote them; any
// other ancestor that scrolls (a vertical scroller computes its sideways overflow as auto too) must
// hold its content within its width. Besides the boxes, an element's own text wider than the
// element runs out of it (into the next cell, or cut mid-word where it clips) unless it ends in an
// ellipsis; so does a grid cell's content wider than the cell.
const OVERFLOWS = `
const SIDEWAYS_BY_DESIGN = ".logs-panel__box";
const SLACK = 1;
// A label hidden for the eye but read out (clipped to nothing) has no box to keep in place.
const shown = (el, box) => {
  const style = getComputedStyle(el);
  return box.width > 0 && box.height > 0 && style.visibility !== "hidden" && style.clipPath === "none";
};
function clipper(el) {
  for (let node = el.parentElement; node && node !== document.documentElement; node = node.parentElement) {
    if (getComputedStyle(node).overflowX !== "visible") return node;
  }
  return null;
}
function name(el) {
  const classes = typeof el.className === "string" && el.className.trim() ? "." + el.className.trim().split(/\\s+/).join(".") : "";
  const text = (el.textContent ?? "").trim().replace(/\\s+/g, " ").slice(0, 40);
  return el.tagName.toLowerCase() + classes + (text ? ' "' + text + '"' : "");
}
const found = [];
const out = [];
for (const el of document.body.querySelectorAll("*")) {
  if (el.closest("svg") && el.tagName.toLowerCase() !== "svg") continue;
  // What lies inside an element already found goes out with it: the outermost one is named.
  if (out.some((outer) => outer.contains(el))) continue;
  const box = el.getBoundingClientRect();
  if (!shown(el, box)) continue;
  const holder = clipper(el);
  const style = getComputedStyle(el);
  if (!holder || !holder.matches(SIDEWAYS_BY_DESIGN)) {
    const limit = holder ? holder.getBoundingClientRect() : { left: 0, right: document.documentElement.clientWidth };
    if (box.left < limit.left - SLACK || box.right > limit.right + SLACK) {
      found.push(name(el) + " [" + Math.round(box.left) + "–" + Math.round(box.right) + "] leaves " + (holder ? name(holder) : "the window") + " [" + Math.round(limit.left) + "–" + Math.round(limit.right) + "]");
      out.push(el);
      continue;
    }
  }
  const ownText = [...el.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim() !== "");
  // A table's cell is a grid item that clips nothing: a pill wider than it lies over the next one.
  const cell = el.parentElement !== null && getComputedStyle(el.parentElement).display === "grid";
  if ((ownText || cell) && el.clientWidth > 0 && el.scrollWidth > el.clientWidth + SLACK && !el.matches(SIDEWAYS_BY_DESIGN) && style.textOverflow !== "ellipsis") {
    found.push(name(el) + " runs " + (el.scrollWidth - el.clientWidth) + " px past its own width");
    out.push(el);
  }
}
return found;
`;

/** What leaves its container in the shown page, each as a line naming the element and its holder. */
const overflows = (app) => app.execute(OVERFLOWS);

/** Sets the window's size and waits for the page to have taken it. */
async function resize(app, { width, height }) {
  await app.send("POST", "/window/rect", { width, height });
  await waitFor(`the window at ${width} × ${height}`, async () => {
    const [w, h] = await app.execute("return [window.outerWidth, window.outerHeight];");
    return w === width && h === height;
  });
  await sleep(300); // the layout settles after the resize
}

/** Every place to look at: the plain views, then each console tab, reached as the user reaches it. */
function places() {
  const list = PLAIN_VIEWS.map((view) => ({ name: view, async open(app) { await openView(app, view); } }));
  for (const console of Object.values(CONSOLES)) {
    for (const tab of console.tabs) {
      list.push({
        name: `${console.label} ${tab.tab}`,
        async open(app) {
          await openView(app, console.label);
          if (tab.before) await tab.before(app);
          if (tab.reach) await tab.reach(app);
          else await openTab(app, tab.tab);
          if (tab.pick) await tab.pick(app);
          const within = await tabPanel(app);
          await waitFor(`${tab.shows} on ${tab.tab}`, async () => (await app.findAllByText(tab.shows, { within })).length > 0, { timeoutMs: 20_000 });
        },
      });
    }
  }
  list.push({
    name: "GitHub Runs",
    async open(app) {
      await openView(app, "GitHub");
      await openTab(app, "Runs");
      await sleep(1500); // its first page of runs
    },
  });
  list.push({
    name: "Render New Service",
    async open(app) {
      await openView(app, "Render");
      await openTab(app, "Services");
      await app.click(await app.byRole("button", "New Service", { exact: false }));
      await app.byText("New Render Service");
    },
    async close(app) {
      await app.click(await app.byRole("button", /^(Close|Cerrar)$/));
    },
  });
  return list;
}

describe("every view at the window's smallest and a large size", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("sizes");
    for (const { provider } of Object.values(CONSOLES)) storeToken(provider, `e2e-${provider}-sizes`);
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());

  for (const size of SIZES) {
    test(`nothing leaves its container sideways at ${size.width} × ${size.height}`, async () => {
      await resize(app, size);
      const found = {};
      for (const place of places()) {
        await place.open(app);
        await sleep(400); // figures and charts draw after their data
        await suite.screenshot(app, `${size.width}x${size.height}-${place.name.replace(/\s+/g, "-")}`);
        const lines = await overflows(app);
        if (lines.length > 0) found[place.name] = lines;
        if (place.close) await place.close(app);
      }
      assert.deepEqual(found, {}, `what leaves its container:\n${JSON.stringify(found, null, 2)}`);
    });
  }
});
