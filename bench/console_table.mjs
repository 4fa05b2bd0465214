// The steps the console-table benchmarks share: opening a console's tab, narrowing and widening
// it with the filter field, scrolling it, each timed in the page over rounds, and the printing
// of a figure beside its baseline. A table is named by its tab key and the selector of its rows.

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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
export const SCROLL_STEPS = 120;

/** The 95th percentile frame and how many frames missed a refresh at 60 Hz. */
function frameFigures(intervals) {
  const sorted = [...intervals].sort((a, b) => a - b);
  return { p95: sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))], slow: intervals.filter((ms) => ms > MISSED_FRAME_MS).length };
}

/**
 * Times `rounds` rounds of: opening the tab until all `count` rows are drawn, narrowing it with
 * `filter` until `filtered` rows are left, clearing the filter; with `scrollSteps`, scrolling the
 * tab's body that many frames too. Returns the median of each figure.
 */
export async function timeTable(page, { tab, rowSelector, count, filter, filtered, rounds, scrollSteps = 0 }) {
  const figures = { open: [], narrow: [], narrowFrame: [], widen: [], widenFrame: [], scrollP95: [], scrollSlow: [] };
  const rowsAfter = (action, expected, text) => page.evaluate(timeUntilRows, { tab, rowSelector, action, expected, filter: text });
  for (let round = 0; round < rounds; round++) {
    figures.open.push((await rowsAfter("open", count)).rows);
    const narrow = await rowsAfter("filter", filtered, filter);
    figures.narrow.push(narrow.rows);
    figures.narrowFrame.push(narrow.firstFrame);
    const widen = await rowsAfter("filter", count, "");
    figures.widen.push(widen.rows);
    figures.widenFrame.push(widen.firstFrame);
    if (scrollSteps > 0) {
      const { p95, slow } = frameFigures(await page.evaluate(scrollIntervals, { tab, steps: scrollSteps, stepPx: 40 }));
      figures.scrollP95.push(p95);
      figures.scrollSlow.push(slow);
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
 * Opens a console's tab from the dashboard and waits until all `count` rows are drawn: the cache
 * is filled once, so the figures time drawing, not the fake network.
 */
export async function openFilledTab(page, { view, tab, rowSelector, count, timeoutMs }) {
  await page.locator(".dashboard").waitFor();
  await page.click(`.sidebar [data-view="${view}"]`);
  await page.locator(".console__tab").first().waitFor();
  await page.click(`.console__tab[data-tab="${tab}"]`);
  await page.locator(rowSelector).nth(count - 1).waitFor({ timeout: timeoutMs });
}

/**
 * One line per figure: `<name> <label>: <rows> rows <figure>, <baseRows> rows <baseline>, ratio <r>`.
 * A figure with a unit is printed to a tenth; one without (a count) as it is.
 */
export function printFigures(name, { rows, many, baseRows, base, lines }) {
  const shown = (value, unit) => (unit ? `${value.toFixed(1)} ${unit}` : String(value));
  for (const [label, key, unit] of lines) {
    const ratio = base[key] ? (many[key] / base[key]).toFixed(1) : "-";
    console.log(`${name} ${label}: ${rows} rows ${shown(many[key], unit)}, ${baseRows} rows ${shown(base[key], unit)}, ratio ${ratio}`);
  }
}

/**
 * The figures every table prints, in ms: opening, narrowing and widening until the rows are
 * drawn, and the keystroke's first frame.
 */
export const ROW_FIGURES = [
  ["open", "open", "ms"],
  ["narrow", "narrow", "ms"],
  ["narrow, first frame", "narrowFrame", "ms"],
  ["widen", "widen", "ms"],
  ["widen, first frame", "widenFrame", "ms"],
];

/** The figures of a table timed with `scrollSteps`. */
export const SCROLL_FIGURES = [
  ["scroll, 95th percentile frame", "scrollP95", "ms"],
  [`scroll, frames over ${MISSED_FRAME_MS} ms (a refresh missed) of ${SCROLL_STEPS}`, "scrollSlow"],
];
