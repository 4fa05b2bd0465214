import { describe, expect, it } from "vitest";
import { COARSE_MS, decodeHistory, FINE_MS, importedBuckets, quantile, recordCheck, type HistoryData } from "./history";

const MIN = 60_000;
const HOUR = 60 * MIN;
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

  it("keeps what is stored when the clock went back", () => {
    const data = recordCheck({}, "n", true, 10, T0 + HOUR);
    expect(recordCheck(data, "n", false, null, T0)).toEqual(data);
  });
});

describe("the former local history", () => {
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

it("goes to the host's import with each bucket's own width, the open one closed, keys it cannot split left out", () => {
  let data = checks({}, "wf-1:node:a", T0, T0 + 10 * MIN, 5 * MIN, (t) => (t === T0 ? [false, null] : [true, 80]));
  data = { ...data, "no-workflow": data["wf-1:node:a"] };
  expect(importedBuckets(data)).toEqual([
    { workflow: "wf-1", node: "node:a", at: T0, widthMs: FINE_MS, count: 1, failures: 1 },
    { workflow: "wf-1", node: "node:a", at: T0 + FINE_MS, widthMs: FINE_MS, count: 1, failures: 0, p50: 80, p95: 80 },
    { workflow: "wf-1", node: "node:a", at: T0, widthMs: COARSE_MS, count: 2, failures: 1, p50: 80, p95: 80 },
  ]);
  expect(importedBuckets(decodeHistory("{oops"))).toEqual([]);
});
