// Steps the topology tests share: reading the first workflow as the store wrote it, and
// connecting two nodes on the canvas by dragging between their points.
import assert from "node:assert/strict";

/** The first stored workflow, or null. */
export const storedWorkflow = (page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem("torvane-workflows") ?? "null")?.state.workflows[0] ?? null);

/** The stored workflow once it holds; the store writes 500 ms after a change, a loaded machine later. */
export async function storedWorkflowOnce(page, holds) {
  for (let tries = 0; tries < 75; tries++) {
    const workflow = await storedWorkflow(page);
    if (workflow && holds(workflow)) return workflow;
    await page.waitForTimeout(200);
  }
  assert.fail(`stored workflow never held: ${JSON.stringify(await storedWorkflow(page))}`);
}

/** Drags from one node's right point to another's left point, and waits for the edge. */
export async function connectNodes(page, sourceId, targetId) {
  const from = await page.locator(`.react-flow__node[data-id="${sourceId}"] .react-flow__handle.source`).boundingBox();
  const to = await page.locator(`.react-flow__node[data-id="${targetId}"] .react-flow__handle.target`).boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 });
  await page.mouse.up();
  await page.locator(".react-flow__edge").waitFor();
}
