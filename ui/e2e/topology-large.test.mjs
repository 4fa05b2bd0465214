import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startApp } from "./harness.mjs";
import { storedEdge, storedNode, storedWorkflows } from "./storedWorkflow.mjs";

/** A workflow of `count` degraded nodes on a grid (the first one down), each linked to the next by an edge. */
function gridWorkflow(count) {
  const nodes = Array.from({ length: count }, (_, i) =>
    storedNode("wf-grid", {
      id: `n${i}`,
      label: `service-${i}`,
      health: i === 0 ? "unhealthy" : "degraded",
      latencyMs: 120,
      latencyHistory: [100, 120],
      position: { x: (i % 10) * 320, y: Math.floor(i / 10) * 200 },
    }),
  );
  const edges = nodes.slice(1).map((target, i) =>
    storedEdge("wf-grid", {
      id: `e${i}`,
      source: `n${i}`,
      target: target.id,
      edgeStatus: i === 0 ? "unhealthy" : "degraded",
      sourceLatencyMs: 50,
      targetLatencyMs: 60,
    }),
  );
  return storedWorkflows({ id: "wf-grid", name: "Grid", nodes, edges });
}

/** How the canvas draws its first card and first edge right now. */
const drawn = (page) =>
  page.evaluate(() => {
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    return {
      pulse: style(".flow-edge").animationName,
      cardDetails: style(".service-node__row").visibility,
      edgeTag: style(".flow-edge__tag").visibility,
      backgroundDots: style(".react-flow__background").visibility,
      dashes: [style(".flow-edge--dashed").strokeDasharray, style(".flow-edge__halo").strokeDasharray],
    };
  });

describe("a large workflow on the canvas", () => {
  let app;
  before(async () => {
    app = await startApp({ seenOnboarding: true });
  });
  after(() => app?.close());

  async function open(count) {
    const { page } = app;
    await app.reloadWith({ "torvane-workflows": gridWorkflow(count), "torvane-onboarding-seen": "true" });
    await app.openView("topology");
    await page.waitForFunction((n) => document.querySelectorAll(".react-flow__node").length === n, count);
  }

  test("a small one pulses its troubled edges and shows every card's details when fitted", async () => {
    await open(4);
    assert.deepEqual(await drawn(app.page), {
      pulse: "flow-edge-pulse",
      cardDetails: "visible",
      edgeTag: "visible",
      backgroundDots: "visible",
      dashes: ["4px, 4px", "5px"],
    });
  });

  test("a large one rests its troubled edges, and shows cards' details, edge tags, dashes and the background's dots only once zoomed in", async () => {
    await open(80);
    const { page } = app;
    assert.deepEqual(await drawn(page), { pulse: "none", cardDetails: "hidden", edgeTag: "hidden", backgroundDots: "hidden", dashes: ["none", "none"] });

    const pane = await page.locator(".react-flow__pane").boundingBox();
    await page.mouse.move(pane.x + pane.width / 2, pane.y + pane.height / 2);
    for (let i = 0; i < 12; i++) await page.mouse.wheel(0, -200);
    await page.waitForFunction(() => getComputedStyle(document.querySelector(".service-node__row")).visibility === "visible");
    assert.deepEqual(await drawn(page), {
      pulse: "none",
      cardDetails: "visible",
      edgeTag: "visible",
      backgroundDots: "visible",
      dashes: ["4px, 4px", "5px"],
    });
    assert.deepEqual(app.errors, []);
  });
});
