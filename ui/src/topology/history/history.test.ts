import { describe, expect, it } from "vitest";
import {
  COARSE_MS,
  decodeHistory,
  encodeHistory,
  FINE_MS,
  historyCsv,
  historyStats,
  MAX_HISTORY_CHARS,
  quantile,
  recordCheck,
  withinBound,
  type HistoryData,
} from "./history";

const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;
const T0 = Date.parse("2026-12-01T00:00:00Z");

/** Checks at `from`, then every `every` ms up to `to` (exclusive); `at` says up and latency. */
function checks(data: HistoryData, key: string, from: number, to: number, every: number, at: (t: number) => [boolean, number | null]) {
  let next = data;
  for (let t = from; t < to; t += every) next = recordCheck(next, key, ...at(t), t);
  return next;
}

describe("quantile", () => {
  it.each<[number[], number, number]>([
    [[], 0.5, -1],
    [[7], 0.95, 7],
    [[1, 2, 3, 4], 0.5, 2],
    [[1, 2, 3, 4, 5, 6, 7, 8, 9, 10], 0.95, 10],
    [Array.from({ length: 100 }, (_, i) => i + 1), 0.95, 95],
  ])("%j at %d → %d", (values, q, expected) => expect(quantile(values, q)).toBe(expected));
});

describe("history buckets", () => {
  it("fills 5-minute and hourly buckets, closing each with its percentiles", () => {
    let data: HistoryData = {};
    // Minute 0..9: latencies 10, 20, …, 100; minute 7 is down (no answer).
    data = checks(data, "n", T0, T0 + 10 * MIN, MIN, (t) => {
      const i = (t - T0) / MIN;
      return i === 7 ? [false, null] : [true, (i + 1) * 10];
    });
    const { fine, coarse } = data.n;
    expect(fine.map((b) => b.slice(0, 5))).toEqual([
      [T0 / FINE_MS, 5, 5, 30, 50],
      [T0 / FINE_MS + 1, 5, 4, -1, -1], // still open: figures come from its samples
    ]);
    expect(fine[1][5]).toEqual([60, 70, 90, 100]);
    expect(coarse).toHaveLength(1);
    expect(coarse[0].slice(0, 3)).toEqual([T0 / COARSE_MS, 10, 9]);
  });

  it.each<[string, (t: number) => [boolean, number | null], { uptime: (number | null)[]; p50: (number | null)[]; p95: (number | null)[] }]>([
    ["always up at 100 ms", () => [true, 100], { uptime: [100, 100, 100], p50: [100, 100, 100], p95: [100, 100, 100] }],
    [
      "down for the last 6 hours",
      (t) => (t >= T0 + 30 * DAY - 6 * HOUR ? [false, null] : [true, 50]),
      { uptime: [75, 96.4, 99.2], p50: [50, 50, 50], p95: [50, 50, 50] },
    ],
    [
      "slow in the first 3 weeks, fast in the last",
      (t) => [true, t < T0 + 23 * DAY ? 400 : 100],
      { uptime: [100, 100, 100], p50: [100, 100, 400], p95: [100, 100, 400] },
    ],
    ["never answered", () => [false, null], { uptime: [0, 0, 0], p50: [null, null, null], p95: [null, null, null] }],
  ])("%s over 30 days", (_, at, expected) => {
    const end = T0 + 30 * DAY;
    const data = checks({}, "n", T0, end, 5 * MIN, at);
    const stats = historyStats(data.n, end - 1);
    expect(stats.map((s) => s.label)).toEqual(["24 h", "7 d", "30 d"]);
    expect(stats.map((s) => s.uptime)).toEqual(expected.uptime);
    expect(stats.map((s) => s.p50)).toEqual(expected.p50);
    expect(stats.map((s) => s.p95)).toEqual(expected.p95);
    expect(data.n.fine.length).toBeLessThanOrEqual(288);
    expect(data.n.coarse.length).toBeLessThanOrEqual(720);
  });

  it("reads an unknown node, and a clock that went back, without harm", () => {
    expect(historyStats(undefined, T0).map((s) => s.uptime)).toEqual([null, null, null]);
    const data = recordCheck({}, "n", true, 10, T0 + HOUR);
    expect(recordCheck(data, "n", false, null, T0)).toEqual(data);
  });
});

describe("storage", () => {
  it("keeps 50 nodes checked every minute for 30 days within the bound, dropping only their oldest hours", () => {
    const end = T0 + 30 * DAY;
    const one = checks({}, "w:0", T0, end, 5 * MIN, () => [true, 123]);
    // As if checked every minute: 5 checks per 5-minute bucket, 60 per hour.
    const full = {
      fine: one["w:0"].fine.map((b) => [b[0], 5, 5, b[3], b[4], ...(b[5] ? [b[5]] : [])] as typeof b),
      coarse: one["w:0"].coarse.map((b) => [b[0], 60, 60, b[3], b[4], ...(b[5] ? [b[5]] : [])] as typeof b),
    };
    const data: HistoryData = Object.fromEntries(Array.from({ length: 50 }, (_, n) => [`workflow-1:node-${n}`, full]));
    expect(encodeHistory(data).length).toBeGreaterThan(MAX_HISTORY_CHARS);

    const bounded = withinBound(data);
    expect(encodeHistory(bounded).length).toBeLessThanOrEqual(MAX_HISTORY_CHARS);
    expect(Object.keys(bounded)).toHaveLength(50);
    for (const series of Object.values(bounded)) {
      expect(series.fine).toEqual(full.fine);
      expect(series.coarse.length).toBeGreaterThanOrEqual(7 * 24);
      expect(series.coarse.at(-1)).toEqual(full.coarse.at(-1));
    }
    expect(decodeHistory(encodeHistory(bounded))).toEqual(bounded);
  });

  it.each([
    ["nothing stored", null],
    ["not JSON", "{oops"],
    ["a list", "[]"],
    ["a series of the wrong shape", '{"k":{"fine":[["x",1,1,1,1]],"coarse":7}}'],
  ])("reads %s as no history for it", (_, text) => {
    const data = decodeHistory(text);
    for (const series of Object.values(data)) expect(series).toEqual({ fine: [], coarse: [] });
  });
});

it("exports every bucket as CSV, a name never read as a formula", () => {
  const data = checks({}, "n", T0, T0 + 10 * MIN, 5 * MIN, () => [true, 80]);
  expect(historyCsv('=cmd|"x"', data.n).split("\n")).toEqual([
    "node,resolution,start,checks,up,uptime_percent,p50_ms,p95_ms",
    `"'=cmd|""x""",5m,2026-12-01T00:00:00.000Z,1,1,100.0,80,80`,
    `"'=cmd|""x""",5m,2026-12-01T00:05:00.000Z,1,1,100.0,80,80`,
    `"'=cmd|""x""",1h,2026-12-01T00:00:00.000Z,2,2,100.0,80,80`,
    "",
  ]);
});
