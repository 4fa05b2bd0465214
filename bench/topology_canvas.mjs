// Opens a large workflow on the topology canvas and times what a user feels: the editor drawing
// every node, dragging one node right after opening (the engine has not yet compiled that path),
// dragging it once more, and panning the pane. A workflow of 10 nodes and 15 edges goes
// through the same steps in the same run as the baseline. By default in Debian's chromium; with
// --window in the real window of the test build (build/e2e-app/torvane) through WebKitWebDriver,
// inside a private session. There it also reads how much processor time the web process's main
// thread spent per step: unlike frame times, that barely moves when other programs share the
// processors.
//
//   node bench/topology_canvas.mjs [nodes=200] [edges=300] [rounds=3]
//   host/tests/support/headless-session.sh --wm --keyring -- node bench/topology_canvas.mjs --window
import { storedEdge, storedNode, storedWorkflows } from "../ui/e2e/storedWorkflow.mjs";
import { median } from "./median.mjs";
import { mainThreadMs, openWindow, ownWebProcess } from "./real_window.mjs";

const inWindow = process.argv.includes("--window");
const [nodeCount = 200, edgeCount = 300, rounds = 3] = process.argv
  .slice(2)
  .filter((arg) => !arg.startsWith("--"))
  .map(Number);
const PROVIDERS = ["vercel", "render", "koyeb", "resend", "github", "external"];
const HEALTH = ["healthy", "healthy", "healthy", "degraded", "unhealthy", "unknown"];
const WORKFLOW_ID = "bench-workflow";

/** A stored workflow list holding one workflow, open in the editor, laid out on a grid. */
function benchWorkflows(nodes, edges) {
  const at = new Date().toISOString();
  const columns = Math.ceil(Math.sqrt(nodes));
  const nodeList = Array.from({ length: nodes }, (_, i) =>
    storedNode(WORKFLOW_ID, {
      id: `n${i}`,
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
    }),
  );
  // Each node links to the next one, then further edges skip ahead: a connected, layered graph.
  const edgeList = Array.from({ length: edges }, (_, i) => {
    const source = i % nodes;
    const target = (source + 1 + Math.floor(i / nodes) * 7) % nodes;
    return storedEdge(WORKFLOW_ID, {
      id: `e${i}`,
      source: `n${source}`,
      target: `n${target === source ? (source + 1) % nodes : target}`,
      latencyThresholdMs: 500,
      sourceLatencyMs: 50,
      targetLatencyMs: 60,
      edgeStatus: HEALTH[i % HEALTH.length],
    });
  });
  return storedWorkflows({ id: WORKFLOW_ID, name: `Bench ${nodes}/${edges}`, nodes: nodeList, edges: edgeList });
}

// Runs in the page: presses the mouse on the element, moves it by (dx, dy) over `steps` frames,
// one move per frame as a hand would, releases it, and returns the time between drawn frames.
// Plain DOM events, so the same steps run in chromium and in the real window's WebKit.
function dragInPage({ selector, index, grabY, dx, dy, steps }) {
  const element = document.querySelectorAll(selector)[index];
  if (!element) throw new Error(`no ${selector} number ${index} to drag`);
  const box = element.getBoundingClientRect();
  const x0 = box.left + box.width / 2;
  const y0 = box.top + grabY;
  const mouse = (type, target, x, y) =>
    target.dispatchEvent(
      new MouseEvent(type, { bubbles: true, cancelable: true, view: window, clientX: x, clientY: y, button: 0, buttons: type === "mouseup" ? 0 : 1 }),
    );
  return new Promise((resolve) => {
    const intervals = [];
    let last = performance.now();
    let step = 0;
    mouse("mousedown", element, x0, y0);
    const frame = (now) => {
      intervals.push(now - last);
      last = now;
      step += 1;
      if (step <= steps) {
        mouse("mousemove", element, x0 + (dx * step) / steps, y0 + (dy * step) / steps);
        requestAnimationFrame(frame);
      } else {
        mouse("mouseup", element, x0 + dx, y0 + dy);
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(intervals.slice(1))));
      }
    };
    requestAnimationFrame(frame);
  });
}

function frameFigures(intervals) {
  const sorted = [...intervals].sort((a, b) => a - b);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))] ?? 0;
  return { p50: at(0.5), p95: at(0.95), slow: intervals.filter((ms) => ms > 16.7).length, frames: intervals.length };
}

const PAN = { selector: ".react-flow__pane", index: 0, grabY: 12, dx: 300, dy: 200, steps: 60 };
// A node in the middle of the grid, away from the pane's edges where dragging would pan too.
const dragNode = (nodes) => ({ selector: ".react-flow__node", index: Math.floor(nodes / 2), grabY: 10, dx: 120, dy: 90, steps: 60 });

const TOPOLOGY_ROW = '.sidebar [data-view="topology"]';

// Runs in the page: opens the topology view and resolves once the nodes are drawn, with the time
// it took; rejects, saying how far it got, when they are not all drawn within `timeoutMs`.
function openTopology({ expected, row, timeoutMs }) {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const button = document.querySelector(row);
    if (!button) throw new Error(`no ${row} to open the topology view with`);
    button.click();
    const check = () => {
      const drawn = document.querySelectorAll(".react-flow__node").length;
      if (drawn >= expected) {
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - started)));
      } else if (performance.now() - started > timeoutMs) {
        reject(new Error(`the topology view drew ${drawn} of ${expected} nodes in ${timeoutMs} ms`));
      } else requestAnimationFrame(check);
    };
    check();
  });
}

// No step of a round takes this long; one that does has hung, and the run says which step.
const STEP_TIMEOUT_MS = 60_000;

function withinStepTimeout(what, promise) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not finish within ${STEP_TIMEOUT_MS / 1000} s`)), STEP_TIMEOUT_MS);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

/** One engine's page: `run(fn, arg)` runs a page function, `reload()` starts the document again. */
async function chromiumPage() {
  const { startApp } = await import("../ui/e2e/harness.mjs");
  const app = await startApp({ seenOnboarding: true, mockProviders: false, viewport: { width: 1440, height: 900 } });
  return {
    run: (fn, arg) => withinStepTimeout(fn.name, app.page.evaluate(fn, arg)),
    reload: async () => {
      await app.page.reload({ timeout: STEP_TIMEOUT_MS });
      await app.page.locator(TOPOLOGY_ROW).waitFor({ timeout: STEP_TIMEOUT_MS });
    },
    close: () => app.close(),
  };
}

async function windowPage() {
  const page = await openWindow("bench-topology-canvas");
  return { ...page, reload: () => page.reload(TOPOLOGY_ROW) };
}

async function measure(nodes, edges) {
  const page = inWindow ? await windowPage() : await chromiumPage();
  try {
    await page.run((text) => localStorage.setItem("torvane-workflows", text), benchWorkflows(nodes, edges));
    const opened = [];
    const pan = [];
    const drag = [];
    const dragAgain = [];
    const webProcess = inWindow ? ownWebProcess() : null;
    const gesture = async (steps) => {
      const before = webProcess ? mainThreadMs(webProcess) : 0;
      const figures = frameFigures(await page.run(dragInPage, steps));
      return { ...figures, cpu: webProcess ? (mainThreadMs(webProcess) - before) / steps.steps : 0 };
    };
    for (let round = 0; round < rounds; round++) {
      await page.reload();
      opened.push(await page.run(openTopology, { expected: nodes, row: TOPOLOGY_ROW, timeoutMs: STEP_TIMEOUT_MS / 2 }));
      drag.push(await gesture(dragNode(nodes)));
      dragAgain.push(await gesture(dragNode(nodes)));
      pan.push(await gesture(PAN));
    }
    const pick = (list, key) => median(list.map((figures) => figures[key]));
    return {
      open: median(opened),
      panP95: pick(pan, "p95"),
      panSlow: pick(pan, "slow"),
      dragP95: pick(drag, "p95"),
      dragSlow: pick(drag, "slow"),
      dragAgainP95: pick(dragAgain, "p95"),
      dragAgainSlow: pick(dragAgain, "slow"),
      panCpu: pick(pan, "cpu"),
      dragCpu: pick(drag, "cpu"),
      dragAgainCpu: pick(dragAgain, "cpu"),
    };
  } finally {
    await page.close();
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
  ["node drag again, 95th percentile frame (ms)", "dragAgainP95"],
  ["node drag again, frames over 16.7 ms", "dragAgainSlow"],
  ...(inWindow
    ? [
        ["pan, web process main thread ms per step", "panCpu"],
        ["node drag, web process main thread ms per step", "dragCpu"],
        ["node drag again, web process main thread ms per step", "dragAgainCpu"],
      ]
    : []),
];
for (const [label, key] of lines) {
  const ratio = base[key] ? (large[key] / base[key]).toFixed(2) : "-";
  console.log(
    `topology_canvas${inWindow ? " (real window)" : ""} ${label}: ${nodeCount}/${edgeCount} ${large[key].toFixed(1)}, 10/15 ${base[key].toFixed(1)}, ratio ${ratio}`,
  );
}
