import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { newNode, testStore } from "../testing";
import { createMonitor } from "./scheduler";

/** A monitor over a real workflow store whose passes the test ends by hand. */
function setup(periods: Record<string, number>) {
  const t = testStore();
  const ids: Record<string, string> = {};
  for (const [name, pollingIntervalMs] of Object.entries(periods)) {
    ids[name] = t.store.getState().createWorkflow(name);
    t.store.getState().updateWorkflowSettings(ids[name], { pollingIntervalMs });
  }
  const names = new Map(Object.entries(ids).map(([name, id]) => [id, name]));
  const started: string[] = [];
  const open: { name: string; stale: () => boolean; end(): void }[] = [];
  const monitor = createMonitor(t.store, (workflowId, stale) => {
    const name = names.get(workflowId) ?? workflowId;
    started.push(name);
    return new Promise<void>((end) => open.push({ name, stale, end }));
  });
  /** Ends every pass under way, as passes that answer within their period do. */
  const endPasses = async () => {
    for (const pass of open.splice(0)) pass.end();
    await vi.advanceTimersByTimeAsync(0);
  };
  const count = (name: string) => started.filter((started) => started === name).length;
  const wait = async (ms: number, answered = true) => {
    for (let step = 0; step < ms; step += 5000) {
      await vi.advanceTimersByTimeAsync(Math.min(5000, ms - step));
      if (answered) await endPasses();
    }
  };
  return { ...t, ids, monitor, started, open, endPasses, count, wait };
}

describe("background monitor", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("checks every workflow on its own period from the start, shown or hidden, and never a Manual one by itself", async () => {
    const s = setup({ fast: 30_000, slow: 60_000, manual: 0 });
    s.monitor.start();
    expect(s.started.sort()).toEqual(["fast", "slow"]);
    await s.wait(60_000);
    // Nothing here depends on the window: a hidden document is checked alike.
    Object.defineProperty(document, "visibilityState", { configurable: true, value: "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
    await s.wait(60_000);
    Reflect.deleteProperty(document, "visibilityState");
    expect([s.count("fast"), s.count("slow"), s.count("manual")]).toEqual([5, 3, 0]);
    const all = s.monitor.checkAll();
    await s.endPasses();
    await all;
    expect(s.count("manual")).toBe(1);
  });

  it("never piles passes of a workflow up: a pass longer than the period, or asked for again, is the one under way", async () => {
    const s = setup({ api: 10_000 });
    s.monitor.start();
    const under = s.monitor.checkNow(s.ids.api);
    await s.wait(35_000, false);
    expect(s.count("api")).toBe(1);
    await s.endPasses();
    await under;
    await s.wait(10_000);
    expect(s.count("api")).toBe(2);
  });

  it("follows the workflows as they are edited: new ones and new periods at once, deleted and Manual ones stop", async () => {
    const s = setup({ api: 60_000, web: 60_000 });
    s.monitor.start();
    await s.endPasses();
    const { getState } = s.store;
    getState().addNode(s.ids.api, newNode({ healthEndpoint: "http://h/up" }));
    getState().renameWorkflow(s.ids.web, "web 2");
    expect(s.started).toEqual(["api", "web"]);

    getState().updateWorkflowSettings(s.ids.api, { pollingIntervalMs: 20_000 });
    getState().updateWorkflowSettings(s.ids.web, { pollingIntervalMs: 0 });
    const added = getState().createWorkflow("added");
    expect(s.started.slice(2)).toEqual(["api", added]);
    await s.wait(40_000);
    expect([s.count("api"), s.count("web"), s.started.filter((id) => id === added).length]).toEqual([4, 1, 1]);

    getState().deleteWorkflow(s.ids.api);
    await s.wait(120_000);
    expect(s.count("api")).toBe(4);
    expect(s.started.filter((id) => id === added).length).toBe(3);
  });

  it("starts nothing while held, tells the pass under way it went stale, and checks afresh on release", async () => {
    const s = setup({ api: 30_000, manual: 0 });
    s.monitor.start();
    const before = s.open[0];
    s.monitor.hold();
    expect(before.stale()).toBe(true);
    await s.wait(120_000, false);
    await s.monitor.checkNow(s.ids.manual);
    expect(s.started).toEqual(["api"]);

    void s.monitor.release();
    expect(s.started).toEqual(["api", "api"]);
    expect(s.open[1].stale()).toBe(false);
    s.monitor.stop();
    await s.endPasses();
    await s.wait(120_000);
    expect(s.started).toEqual(["api", "api"]);
  });
});
