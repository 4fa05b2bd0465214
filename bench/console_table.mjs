// The steps the console-table benchmarks share: opening a console's tab, narrowing and widening
// it with the filter field, scrolling it, each timed in the page over rounds, and the printing
// of a figure beside its baseline. A table is named by its tab key and the selector of its rows.
// The steps are page functions run through `run(fn, arg)`, the same in chromium and in the real
// window's WebKit.
import { median } from "./median.mjs";
import { fillMock, mainThreadMs, openWindow, ownWebProcess } from "./real_window.mjs";

// Runs in the page: starts an action, then waits until the row count is right and two frames
// have been drawn after it, so layout and paint are inside the figure. Returns that time and
// the time until the first frame after the action (for typing: when the field shows the text).
function timeUntilRows({ tab, rowSelector, action, expected, filter }) {
  return new Promise((resolve) => {
    const started = performance.now();
    let firstFrame;
    requestAnimationFrame(() => setTimeout(() => (firstFrame = performance.now() - started)));
    if (action === "open") {
      document.querySelector('.console__tab[data-tab="overview"]').click();
      setTimeout(() => {
        const t0 = performance.now();
        document.querySelector(`.console__tab[data-tab="${tab}"]`).click();
        wait(t0);
      }, 300);
    } else {
      const input = document.querySelector(".console-search__input");
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
      setValue.call(input, filter);
      input.dispatchEvent(new Event("input", { bubbles: true }));
      wait(started);
    }
    function wait(t0) {
      const check = () => {
        const body = document.querySelector(`.console__body[data-tab="${tab}"]`);
        const count = body ? body.querySelectorAll(rowSelector).length : -1;
        if (count === expected) requestAnimationFrame(() => requestAnimationFrame(() => resolve({ rows: performance.now() - t0, firstFrame })));
        else requestAnimationFrame(check);
      };
      check();
    }
  });
}

// Runs in the page: scrolls the tab's body by `stepPx` each frame, turning back at either end,
// for `steps` frames, and returns the time between drawn frames.
function scrollIntervals({ tab, steps, stepPx }) {
  const body = document.querySelector(`.console__body[data-tab="${tab}"]`);
  body.scrollTop = 0;
  return new Promise((resolve) => {
    const intervals = [];
    let direction = 1;
    let last = performance.now();
    const frame = (now) => {
      intervals.push(now - last);
      last = now;
      const room = body.scrollHeight - body.clientHeight;
      if ((direction > 0 && body.scrollTop >= room) || (direction < 0 && body.scrollTop <= 0)) direction = -direction;
      body.scrollTop += direction * stepPx;
      if (intervals.length <= steps) requestAnimationFrame(frame);
      else resolve(intervals.slice(1));
    };
    requestAnimationFrame(frame);
  });
}

// Frames come every 16.7 ms at 60 Hz, give or take a fraction of a millisecond; one that took
// half a refresh more has missed one.
const MISSED_FRAME_MS = 25;

/** How many frames a table's body is scrolled for, 40 px a frame. */
const SCROLL_STEPS = 120;

/** The 95th percentile frame and how many frames missed a refresh at 60 Hz. */
function frameFigures(intervals) {
  const sorted = [...intervals].sort((a, b) => a - b);
  return { p95: sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))], slow: intervals.filter((ms) => ms > MISSED_FRAME_MS).length };
}

// Runs in the page: types `filter` and resolves to the row count once it has left `count` and held
// for half a second; clearing the field is left to the caller.
function settledRowCount({ tab, rowSelector, filter, count }) {
  const input = document.querySelector(".console-search__input");
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, filter);
  input.dispatchEvent(new Event("input", { bubbles: true }));
  return new Promise((resolve) => {
    let seen = count;
    let since = performance.now();
    const check = (now) => {
      const rows = document.querySelector(`.console__body[data-tab="${tab}"]`)?.querySelectorAll(rowSelector).length ?? -1;
      if (rows !== seen) [seen, since] = [rows, now];
      if (seen !== count && now - since > 500) resolve(seen);
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });
}

/**
 * Times `rounds` rounds of: opening the tab until all `count` rows are drawn, narrowing it with
 * `filter` until `filtered` rows are left, clearing the filter; with `scrollSteps`, scrolling the
 * tab's body that many frames too. Without `filtered`, one narrowing before the rounds finds it.
 * With `webProcess`, a scroll also reads how much processor time that process's main thread
 * spent per frame. Returns the median of each figure.
 */
async function timeTable(run, { tab, rowSelector, count, filter, filtered, rounds, scrollSteps = 0, webProcess = null }) {
  const figures = { open: [], narrow: [], narrowFrame: [], widen: [], widenFrame: [], scrollP95: [], scrollSlow: [], scrollCpu: [] };
  const rowsAfter = (action, expected, text) => run(timeUntilRows, { tab, rowSelector, action, expected, filter: text });
  if (filtered === undefined) {
    filtered = await run(settledRowCount, { tab, rowSelector, filter, count });
    await rowsAfter("filter", count, "");
  }
  for (let round = 0; round < rounds; round++) {
    figures.open.push((await rowsAfter("open", count)).rows);
    const narrow = await rowsAfter("filter", filtered, filter);
    figures.narrow.push(narrow.rows);
    figures.narrowFrame.push(narrow.firstFrame);
    const widen = await rowsAfter("filter", count, "");
    figures.widen.push(widen.rows);
    figures.widenFrame.push(widen.firstFrame);
    if (scrollSteps > 0) {
      const before = webProcess ? mainThreadMs(webProcess) : 0;
      const { p95, slow } = frameFigures(await run(scrollIntervals, { tab, steps: scrollSteps, stepPx: 40 }));
      figures.scrollP95.push(p95);
      figures.scrollSlow.push(slow);
      if (webProcess) figures.scrollCpu.push((mainThreadMs(webProcess) - before) / scrollSteps);
    }
  }
  return Object.fromEntries(Object.entries(figures).filter(([, values]) => values.length > 0).map(([key, values]) => [key, median(values)]));
}

/**
 * Lets the fake host answer requests for `pathname` with the JSON text `answer(url)` makes; other
 * requests go on as before.
 */
export function answerJson(app, pathname, answer) {
  const plainFetch = app.host.commands["http.fetch"];
  app.host.commands["http.fetch"] = async (args) => {
    const url = new URL(args.url);
    if (url.pathname !== pathname) return plainFetch(args);
    const body = JSON.stringify(answer(url));
    return { status: 200, statusText: "OK", url: args.url, headers: [["content-type", "application/json"]], body, bodyEncoding: "utf8" };
  };
}

/**
 * Runs in the page: opens a console's tab from the sidebar and resolves once all `count` rows are
 * drawn, pressing the `more` button (where given) whenever it is ready, as a user loading page
 * after page would. The cache is filled once, so the figures time drawing, not the network.
 */
function openFilledTab({ view, tab, rowSelector, count, more = null, timeoutMs }) {
  const started = performance.now();
  return new Promise((resolve, reject) => {
    const check = () => {
      const tabButton = document.querySelector(`.console__tab[data-tab="${tab}"]`);
      const body = document.querySelector(`.console__body[data-tab="${tab}"]`);
      const rows = body ? body.querySelectorAll(rowSelector).length : 0;
      if (rows >= count) return resolve(rows);
      if (performance.now() - started > timeoutMs) return reject(new Error(`the ${tab} tab drew ${rows} of ${count} rows in ${timeoutMs} ms`));
      if (!tabButton) document.querySelector(`.sidebar [data-view="${view}"]`)?.click();
      else if (!body) tabButton.click();
      else if (more) {
        const button = body.querySelector(more);
        if (button && !button.disabled) button.click();
      }
      setTimeout(check, 50);
    };
    check();
  });
}

/** `[rows=1000] [rounds=5] [--window]` from a benchmark's command line. */
export function tableArgs(argv) {
  const [rows = 1000, rounds = 5] = argv
    .slice(2)
    .filter((arg) => !arg.startsWith("--"))
    .map(Number);
  return { rows, rounds, inWindow: argv.includes("--window") };
}

/**
 * Opens one console table with `count` rows and times it (see `timeTable`). In chromium the fake
 * host answers the provider's list: `serveInChromium(app, count)` sets that up and returns the
 * narrowed row count and, where the list comes in pages, a `settled()` that waits for the last.
 * In the real window the mock provider holds `count` items and the narrowed count is found by a
 * first narrowing.
 */
export async function measureTable({ provider, view, tab, rowSelector, more = null, filter, count, rounds, inWindow, serveInChromium, timeoutMs }) {
  const open = { view, tab, rowSelector, count, more, timeoutMs };
  const steps = { tab, rowSelector, count, filter, rounds, scrollSteps: SCROLL_STEPS };
  if (inWindow) {
    const page = await openWindow(`bench-${tab}-table`, {
      tokens: { [provider]: `${provider}-bench-token` },
      prepare: (mocks) => fillMock(mocks, provider, count),
    });
    try {
      await page.reload(".dashboard");
      await page.run(openFilledTab, open);
      return await timeTable(page.run, { ...steps, webProcess: ownWebProcess() });
    } finally {
      await page.close();
    }
  }
  const { startApp } = await import("../ui/e2e/harness.mjs");
  const app = await startApp({ seenOnboarding: true, mockProviders: false, tokens: { [provider]: `${provider}-bench-token` } });
  try {
    const { filtered, settled = async () => {} } = serveInChromium(app, count);
    await app.page.evaluate(openFilledTab, open);
    await settled();
    return await timeTable((fn, arg) => app.page.evaluate(fn, arg), { ...steps, filtered });
  } finally {
    await app.close();
  }
}

/**
 * One line per figure: `<name> <label>: <rows> rows <figure>, <baseRows> rows <baseline>, ratio <r>`.
 * A figure with a unit is printed to a tenth; one without (a count) as it is.
 */
export function printFigures(name, { rows, many, baseRows, base, inWindow = false }) {
  const shown = (value, unit) => (unit ? `${value.toFixed(1)} ${unit}` : String(value));
  const lines = [...ROW_FIGURES, ...SCROLL_FIGURES, ...(inWindow ? WINDOW_FIGURES : [])];
  for (const [label, key, unit] of lines) {
    const ratio = base[key] ? (many[key] / base[key]).toFixed(1) : "-";
    console.log(`${name} ${label}: ${rows} rows ${shown(many[key], unit)}, ${baseRows} rows ${shown(base[key], unit)}, ratio ${ratio}`);
  }
}

/**
 * The figures every table prints, in ms: opening, narrowing and widening until the rows are
 * drawn, and the keystroke's first frame.
 */
const ROW_FIGURES = [
  ["open", "open", "ms"],
  ["narrow", "narrow", "ms"],
  ["narrow, first frame", "narrowFrame", "ms"],
  ["widen", "widen", "ms"],
  ["widen, first frame", "widenFrame", "ms"],
];

/** The figures of a table timed with `scrollSteps`. */
const SCROLL_FIGURES = [
  ["scroll, 95th percentile frame", "scrollP95", "ms"],
  [`scroll, frames over ${MISSED_FRAME_MS} ms (a refresh missed) of ${SCROLL_STEPS}`, "scrollSlow"],
];

/** The figure of a table scrolled in the real window, read with `webProcess`. */
const WINDOW_FIGURES = [["scroll, web process main thread per frame", "scrollCpu", "ms"]];
