// Opens a large workflow on the topology canvas in Debian's chromium and times what a user
// feels: the editor drawing every node, panning the pane and dragging one node. A workflow of
// 10 nodes and 15 edges goes through the same steps in the same run as the baseline.
//
//   node bench/topology_canvas.mjs [nodes=200] [edges=300] [rounds=3]
import { startApp } from "../ui/e2e/harness.mjs";

const nodeCount = Number(process.argv[2] ?? 200);
const edgeCount = Number(process.argv[3] ?? 300);
const rounds = Number(process.argv[4] ?? 3);
const PROVIDERS = ["vercel", "render", "koyeb", "resend", "github", "external"];
const HEALTH = ["healthy", "healthy", "healthy", "degraded", "unhealthy", "unknown"];
const WORKFLOW_ID = "bench-workflow";

/** A stored workflow list holding one workflow, open in the editor, laid out on a grid. */
function storedWorkflows(nodes, edges) {
  const at = new Date().toISOString();
  const columns = Math.ceil(Math.sqrt(nodes));
  const nodeList = Array.from({ length: nodes }, (_, i) => ({
    id: `n${i}`,
    workflowId: WORKFLOW_ID,
    provider: PROVIDERS[i % PROVIDERS.length],
    resourceType: "service",
    resourceId: `res-${i}`,
    resourceName: `service-${i}`,
    position: { x: (i % columns) * 280, y: Math.floor(i / columns) * 140 },
    health: HEALTH[i % HEALTH.length],
    lastChecked: at,
    latencyMs: 40 + (i % 500),
    latencyHistory: [40, 60, 55, 80, 70].map((value) => value + (i % 50)),
    label: `service-${i}`,
    tags: [PROVIDERS[i % PROVIDERS.length]],
    healthEndpoint: null,
    serviceUrl: null,
  }));
  // Each node links to the next one, then further edges skip ahead: a connected, layered graph.
  const edgeList = Array.from({ length: edges }, (_, i) => {
    const source = i % nodes;
    const target = (source + 1 + Math.floor(i / nodes) * 7) % nodes;
    return {
      id: `e${i}`,
      workflowId: WORKFLOW_ID,
      source: `n${source}`,
      target: `n${target === source ? (source + 1) % nodes : target}`,
      connectionType: "http",
      label: "",
      alertEnabled: false,
      latencyThresholdMs: 500,
      downtimeAlert: false,
      sourceLatencyMs: 50,
      targetLatencyMs: 60,
      edgeStatus: HEALTH[i % HEALTH.length],
    };
  });
  const workflow = {
    id: WORKFLOW_ID,
    name: `Bench ${nodes}/${edges}`,
    createdAt: at,
    updatedAt: at,
    nodes: nodeList,
    edges: edgeList,
    settings: {
      pollingIntervalMs: 0,
      showLatencyLabels: true,
      showHealthBadges: true,
      alertsEnabled: false,
      globalLatencyThresholdMs: 0,
      layoutAlgorithm: "manual",
      color: "#6366f1",
    },
  };
  return JSON.stringify({ state: { workflows: [workflow], activeWorkflowId: WORKFLOW_ID }, version: 0 });
}

// Runs in the page: records the time between drawn frames until stopped.
function startFrameRecorder() {
  const intervals = [];
  let last = performance.now();
  let running = true;
  const tick = (now) => {
    intervals.push(now - last);
    last = now;
    if (running) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.__stopFrames = () => {
    running = false;
    return intervals;
  };
}

function frameFigures(intervals) {
  const sorted = [...intervals].sort((a, b) => a - b);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))] ?? 0;
  return { p50: at(0.5), p95: at(0.95), slow: intervals.filter((ms) => ms > 16.7).length, frames: intervals.length };
}

/** Moves the mouse from `from` by `by` pixels in `steps` steps with the button held. */
async function dragFrames(page, from, by, steps) {
  await page.evaluate(startFrameRecorder);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let step = 1; step <= steps; step++) {
    await page.mouse.move(from.x + (by.x * step) / steps, from.y + (by.y * step) / steps);
  }
  await page.mouse.up();
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return frameFigures(await page.evaluate(() => window.__stopFrames()));
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measure(nodes, edges) {
  const app = await startApp({ seenOnboarding: true, mockProviders: false, viewport: { width: 1440, height: 900 } });
  try {
    const { page } = app;
    await page.evaluate((text) => localStorage.setItem("torvane-workflows", text), storedWorkflows(nodes, edges));
    const opened = [];
    const pan = [];
    const drag = [];
    for (let round = 0; round < rounds; round++) {
      await page.reload();
      await page.locator(".sidebar").waitFor();
      const started = Date.now();
      await page.click('.sidebar [data-view="topology"]');
      await page.locator(".react-flow__node").nth(Math.min(nodes, 40) - 1).waitFor({ timeout: 60_000 });
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      opened.push(Date.now() - started);

      const pane = await page.locator(".react-flow__pane").boundingBox();
      const centre = { x: pane.x + pane.width / 2, y: pane.y + pane.height / 2 };
      pan.push(await dragFrames(page, { x: centre.x, y: pane.y + 12 }, { x: 300, y: 200 }, 60));
      const node = await page.locator(".react-flow__node").nth(Math.floor(Math.min(nodes, 40) / 2)).boundingBox();
      drag.push(await dragFrames(page, { x: node.x + node.width / 2, y: node.y + 10 }, { x: 160, y: 120 }, 60));
    }
    const pick = (list, key) => median(list.map((figures) => figures[key]));
    return {
      open: median(opened),
      panP95: pick(pan, "p95"),
      panSlow: pick(pan, "slow"),
      dragP95: pick(drag, "p95"),
      dragSlow: pick(drag, "slow"),
    };
  } finally {
    await app.close();
  }
}

const base = await measure(10, 15);
const large = await measure(nodeCount, edgeCount);
const lines = [
  ["open (ms until the nodes are drawn)", "open"],
  ["pan, 95th percentile frame (ms)", "panP95"],
  ["pan, frames over 16.7 ms", "panSlow"],
  ["node drag, 95th percentile frame (ms)", "dragP95"],
  ["node drag, frames over 16.7 ms", "dragSlow"],
];
for (const [label, key] of lines) {
  const ratio = base[key] ? (large[key] / base[key]).toFixed(2) : "-";
  console.log(
    `topology_canvas ${label}: ${nodeCount}/${edgeCount} ${large[key].toFixed(1)}, 10/15 ${base[key].toFixed(1)}, ratio ${ratio}`,
  );
}
