// Editing and finding in the real window: drops on the topology canvas never land on a card,
// the command palette runs by keyboard from the dashboard, and a download is told in a toast.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { currentView, openView, passOnboarding, startSuite, storeToken } from "./harness.mjs";
import { waitFor } from "./webdriver.mjs";

const DOWN = "\uE015";
const ENTER = "\uE007";
const CARD = { width: 280, height: 130 };

const storedWorkflow = (app) =>
  app.execute(`
    const state = JSON.parse(localStorage.getItem("torvane-workflows") ?? "null")?.state;
    return state?.workflows.find((w) => w.id === state.activeWorkflowId) ?? null;`);

/** Drops an outside URL's descriptor on the canvas at a point of the page, as a palette drag ends. */
const DROP_AT = `
  const [name, x, y] = arguments;
  const pane = document.querySelector(".react-flow__pane");
  const data = new DataTransfer();
  data.setData("text/plain", JSON.stringify({ provider: "external", resourceType: "external_api", resourceId: "ext-" + name, resourceName: name }));
  pane.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true, clientX: x, clientY: y }));`;

describe("polish", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("polish");
    storeToken("render", "e2e-render-token");
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());

  test("the palette runs by keyboard from the dashboard and opens the item picked", async () => {
    await app.byText("System Overview");
    await app.pressWithControl("k");
    const search = await app.byRole("combobox", "Buscar deployments, servicios y emails");
    await app.type(search, "-");
    // Render's services with a dash in their name, in its listing's order.
    await app.byRole("option", "checkout-api Render · web_service");
    await app.byRole("option", "marketing-site Render · static_site");
    await app.type(search, DOWN);
    await waitFor("the second result chosen", async () =>
      (await app.execute('return document.querySelector("[role=option][aria-selected=true]")?.textContent ?? "";')).startsWith("marketing-site"),
    );
    await app.type(search, ENTER);
    await waitFor("the Render console", async () => (await currentView(app)) === "Render");
    await app.gone("the palette", () => app.findAllByRole("combobox", "Buscar deployments, servicios y emails"));
    assert.equal(await app.property(await app.byRole("button", "marketing-site"), "ariaExpanded"), "true");
  });

  test("three drops at one point each land clear of the cards before them, and the zoom stays", async () => {
    await openView(app, "Topología");
    await app.click(await app.byRole("button", "Crear mi primer workflow"));
    await app.type(await app.byPlaceholder("Mi workflow"), "Pulido");
    await app.click(await app.byRole("button", "Crear"));
    await app.click(await app.byRole("button", "Entendido"));
    const [x, y] = await app.execute(
      'const box = document.querySelector(".react-flow__pane").getBoundingClientRect(); return [Math.round(box.x + 120), Math.round(box.y + 120)];',
    );
    const zoomBefore = await app.execute('return document.querySelector(".react-flow__viewport").style.transform;');
    for (const name of ["uno", "dos", "tres"]) {
      await app.execute(DROP_AT, name, x, y);
      await waitFor(`the card of ${name}`, async () => (await app.findAllByText(name)).length === 1);
    }
    assert.equal(await app.execute('return document.querySelector(".react-flow__viewport").style.transform;'), zoomBefore);
    await waitFor("the three nodes stored", async () => (await storedWorkflow(app))?.nodes.length === 3);
    const positions = (await storedWorkflow(app)).nodes.map((node) => node.position);
    for (const [i, a] of positions.entries()) {
      for (const b of positions.slice(i + 1)) {
        assert.ok(Math.abs(a.x - b.x) >= CARD.width || Math.abs(a.y - b.y) >= CARD.height, JSON.stringify(positions));
      }
    }
    await suite.screenshot(app, "polish-three-drops");
  });

  test("an export is told in a toast naming its file", async () => {
    const { id } = await storedWorkflow(app);
    await app.click(await app.byRole("button", "Menú del workflow"));
    await app.click(await app.byRole("menuitem", "Exportar JSON"));
    await app.byText(`workflow-${id}.json · carpeta de descargas`);
  });
});
