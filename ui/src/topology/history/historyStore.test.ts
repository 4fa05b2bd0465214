import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CheckResult, ImportedBucket } from "../../bridge/history";
import { COARSE_MS, HISTORY_KEY } from "./history";
import { createHistoryStore, FLUSH_MS, importLocalHistory } from "./historyStore";

const T0 = Date.parse("2026-12-01T00:00:00Z");

function memoryStorage(entries: Record<string, string>) {
  const map = new Map(Object.entries(entries));
  return { getItem: (key: string) => map.get(key) ?? null, removeItem: (key: string) => void map.delete(key), map };
}

describe("importing the former local history", () => {
  // What the document stored: one node's hourly bucket, 12 checks, 2 down, p50 40 ms, p95 90 ms.
  const stored = JSON.stringify({ "wf:api": { fine: [], coarse: [[T0 / COARSE_MS, 12, 10, 40, 90]] } });

  it.each<[string, Record<string, string>, boolean, "none" | "imported" | "kept", boolean]>([
    ["imports it once, then removes it", { [HISTORY_KEY]: stored }, true, "imported", false],
    ["keeps it when the host refuses", { [HISTORY_KEY]: stored }, false, "kept", true],
    ["does nothing without it", {}, true, "none", false],
    ["removes an unreadable one, which holds nothing to keep", { [HISTORY_KEY]: "{oops" }, true, "imported", false],
  ])("%s", async (_, entries, accepts, outcome, keptAfter) => {
    const storage = memoryStorage(entries);
    const sent: ImportedBucket[][] = [];
    const send = (buckets: ImportedBucket[]) => {
      sent.push(buckets);
      return accepts ? Promise.resolve(null) : Promise.reject("No se pudo escribir el historial: disk I/O error");
    };
    expect(await importLocalHistory(storage, send)).toBe(outcome);
    expect(storage.map.has(HISTORY_KEY)).toBe(keptAfter);
    if (entries[HISTORY_KEY] === stored)
      expect(sent[0]).toEqual([{ workflow: "wf", node: "api", at: T0, widthMs: COARSE_MS, count: 12, failures: 2, p50: 40, p95: 90 }]);
  });
});

describe("sending checks to the host", () => {
  beforeEach(() => vi.useFakeTimers({ now: T0 }));
  afterEach(() => vi.useRealTimers());

  it("sends one batch per period, and a refused batch again with the next", async () => {
    const batches: CheckResult[][] = [];
    let refuse = true;
    const store = createHistoryStore({
      append: (results) => {
        batches.push(results);
        return refuse ? Promise.reject("busy") : Promise.resolve(null);
      },
    });
    const { record } = store.getState();
    record("wf:api", true, 40, T0);
    record("wf:db", false, null, T0 + 1);
    expect(batches).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(FLUSH_MS);
    expect(batches).toEqual([
      [
        { workflow: "wf", node: "api", at: T0, ok: true, latencyMs: 40 },
        { workflow: "wf", node: "db", at: T0 + 1, ok: false },
      ],
    ]);
    expect(store.getState().stored).toBe(0);

    refuse = false;
    record("wf:api", true, 50, T0 + FLUSH_MS);
    await vi.advanceTimersByTimeAsync(FLUSH_MS);
    expect(batches[1].map((result) => result.at)).toEqual([T0, T0 + 1, T0 + FLUSH_MS]);
    expect(store.getState().stored).toBe(1);
    // The session's own buckets are kept whatever the host answered.
    expect(store.getState().data["wf:api"].fine[0][1]).toBe(2);
  });
});
