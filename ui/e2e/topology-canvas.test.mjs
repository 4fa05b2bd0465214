import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { startApp } from "./harness.mjs";
import { connectNodes, storedWorkflow as stored, storedWorkflowOnce as storedOnce } from "./workflowSteps.mjs";

/** Waits past the store's write delay and reads the open workflow as stored. */
async function settledWorkflow(page) {
  await page.waitForTimeout(700);
  return stored(page);
}

function pngSize(path) {
  const bytes = readFileSync(path);
  assert.equal(bytes.subarray(1, 4).toString("latin1"), "PNG");
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

describe("topology canvas and palette", () => {
  let app;
  const consoleErrors = [];
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { vercel: "vcp_t", render: "rnd_t" } });
    app.page.on("console", (message) => message.type() === "error" && consoleErrors.push(message.text()));
    await app.openView("topology");
    await app.page.getByRole("button", { name: "Crear mi primer workflow" }).click();
    await app.page.getByPlaceholder("Mi workflow").fill("Producción");
    await app.page.keyboard.press("Enter");
    // The first editor opening of a profile shows the welcome over the canvas.
    await app.page.getByRole("button", { name: "Entendido" }).click();
    await app.page.locator(".workflow-canvas").waitFor();
  });
  after(() => app?.close());

  test("a resource dragged from the palette becomes a node, and its entry is then dimmed", async () => {
    const { page } = app;
    const vercelRow = page.locator('.resource-palette__group[data-provider="vercel"] .resource-palette__row').first();
    await vercelRow.waitFor();
    await vercelRow.dragTo(page.locator(".react-flow__pane"), { targetPosition: { x: 200, y: 200 } });
    await page.locator(".react-flow__node").first().waitFor();
    assert.equal(await vercelRow.getAttribute("draggable"), "false");
    assert.match(await vercelRow.getAttribute("class"), /resource-palette__row--used/);

    await page.locator('.resource-palette__group[data-provider="render"] .resource-palette__add').first().click();
    await page.locator(".react-flow__node").nth(1).waitFor();
    const workflow = await settledWorkflow(page);
    // Nothing is known of a node before its first check: not "healthy".
    assert.deepEqual(workflow.nodes.map((node) => [node.provider, node.health, node.tags, node.statusExpectation]), [
      ["vercel", "unknown", ["vercel"], { min: 200, max: 399 }],
      ["render", "unknown", ["render"], { min: 200, max: 399 }],
    ]);
    assert.match(await page.locator(".status-bar").innerText(), /2 unknown/);
    await app.screenshot("topology-canvas-0-dropped");
  });

  test("dragging from one node's right point to another's left point connects them", async () => {
    const { page } = app;
    const [first, second] = (await stored(page)).nodes;
    // Apart first, so the two points are easy to reach.
    await page.getByRole("button", { name: "Auto-layout" }).click();
    await page.getByRole("button", { name: "Fit view" }).click();
    await page.waitForTimeout(400);
    await connectNodes(page, first.id, second.id);
    const [edge] = (await settledWorkflow(page)).edges;
    assert.deepEqual(
      [edge.source, edge.target, edge.label, edge.connectionType, edge.edgeStatus, edge.alertEnabled, edge.downtimeAlert],
      [first.id, second.id, `${first.label} → ${second.label}`, "http_call", "unknown", false, true],
    );
    await app.screenshot("topology-canvas-1-connected");
  });

  test("auto-layout places the connected pair in two layers", async () => {
    const { page } = app;
    await page.getByRole("button", { name: "Auto-layout" }).click();
    const workflow = await settledWorkflow(page);
    assert.deepEqual(workflow.nodes.map((node) => node.position), [{ x: 80, y: 200 }, { x: 460, y: 200 }]);
  });

  test("Export PNG saves the whole workflow at twice its canvas units and leaves the view as it was", async () => {
    const { page } = app;
    const viewport = page.locator(".react-flow__viewport");
    const before = await viewport.getAttribute("style");
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.getByRole("button", { name: "Export PNG" }).click(),
    ]);
    const workflow = await stored(page);
    assert.equal(download.suggestedFilename(), `workflow-${workflow.id}.png`);
    // The two laid-out cards side by side, 380 apart, with the padding on each side.
    const { width } = pngSize(await download.path());
    assert.ok(width >= 2 * (380 + 280 + 2 * 48), `${width} wide`);
    assert.equal(await viewport.getAttribute("style"), before);
  });

  test("a double-click asks for a name and adds an unprobed free-form node; blanks add nothing", async () => {
    const { page } = app;
    const pane = page.locator(".react-flow__pane");
    page.once("dialog", (dialog) => {
      assert.equal(dialog.message(), "Nombre del nuevo servicio:");
      void dialog.accept("   ");
    });
    await pane.dblclick({ position: { x: 40, y: 40 } });
    page.once("dialog", (dialog) => void dialog.accept("Cache"));
    await pane.dblclick({ position: { x: 40, y: 40 } });
    const nodes = (await settledWorkflow(page)).nodes;
    assert.equal(nodes.length, 3);
    assert.deepEqual([nodes[2].label, nodes[2].health, nodes[2].healthEndpoint], ["Cache", "unknown", null]);
    // Where the pointer was, or beside it: never over a card already there.
    const clear = (a, b) => Math.abs(a.x - b.x) >= 280 || Math.abs(a.y - b.y) >= 130;
    assert.ok(nodes.slice(0, 2).every((node) => clear(node.position, nodes[2].position)));
  });

  test("text dropped from elsewhere adds nothing and says so in the console", async () => {
    const { page } = app;
    await page.locator(".react-flow__pane").evaluate((pane) => {
      const data = new DataTransfer();
      data.setData("text/plain", "hello");
      pane.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true, clientX: 300, clientY: 300 }));
    });
    assert.ok(consoleErrors.includes("Failed to add node from dropped data."));
    assert.equal((await settledWorkflow(page)).nodes.length, 3);
  });

  test("Delete removes the selected node with its edges", async () => {
    const { page } = app;
    const second = (await stored(page)).nodes[1];
    // The double-clicks zoomed in; bring every node back on screen first.
    await page.getByRole("button", { name: "Fit view" }).click();
    await page.waitForTimeout(400);
    await page.locator(`.react-flow__node[data-id="${second.id}"]`).click();
    await page.locator(`.react-flow__node[data-id="${second.id}"].selected`).waitFor();
    await page.keyboard.press("Delete");
    const workflow = await storedOnce(page, (w) => w.nodes.length === 2);
    assert.deepEqual(workflow.nodes.map((node) => node.label).includes(second.label), false);
    assert.equal(workflow.edges.length, 0);
    assert.equal(await page.locator(".react-flow__edge").count(), 0);
    await app.screenshot("topology-canvas-2-deleted");
    assert.deepEqual(app.errors, []);
  });

  test("a dragged node stays where it is dropped; the workflow stores that place once the drag ends, and a reload keeps it", async () => {
    const { page } = app;
    const [node] = (await stored(page)).nodes;
    const card = page.locator(`.react-flow__node[data-id="${node.id}"]`);
    // The canvas draws a node at its place on the flow: translate(x, y).
    const drawnAt = async () => {
      const [x, y] = (await card.evaluate((el) => el.style.transform)).match(/-?[\d.]+/g).map(Number);
      return { x, y };
    };
    // By its left end: the free-form node added above lies over the rest of it.
    const box = await card.boundingBox();
    await page.mouse.move(box.x + 10, box.y + 10);
    await page.mouse.down();
    await page.mouse.move(box.x + 130, box.y + 70, { steps: 6 });
    const midway = await drawnAt();
    assert.notDeepEqual(midway, node.position);
    assert.deepEqual((await settledWorkflow(page)).nodes[0].position, node.position);

    await page.mouse.up();
    const dropped = (await storedOnce(page, (w) => w.nodes[0].position.x !== node.position.x)).nodes[0].position;
    assert.deepEqual(await drawnAt(), dropped);
    assert.deepEqual([dropped.x % 16, dropped.y % 16], [0, 0]);

    await page.reload();
    await app.openView("topology", "topology-canvas-3-reloaded");
    await card.waitFor();
    assert.deepEqual(await drawnAt(), dropped);
    assert.deepEqual(app.errors, []);
  });
});
