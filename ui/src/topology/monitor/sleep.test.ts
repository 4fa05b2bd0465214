import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createAlertBook } from "../../alerting/alertBook";
import { createHistoryStore } from "../history/historyStore";
import type { NotificationFields } from "../../core/appStore";
import { mapOfProviders } from "../../core/providers";
import { runCheckPass, type ProbeResult } from "../healthChecker";
import { newEdge, newNode, testStore } from "../testing";
import { findWorkflow } from "../workflowStore";
import { createMonitor } from "./scheduler";
import { followSleep } from "./sleep";

/** A network the test switches, telling its watchers of each change. */
function network(ready: boolean) {
  const listeners = new Set<() => void>();
  return {
    ready: () => ready,
    subscribe: (listener: () => void) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    set(now: boolean) {
      ready = now;
      for (const listener of [...listeners]) listener();
    },
    watchers: () => listeners.size,
  };
}

describe("sleep and wake", () => {
  it("holds on sleep and releases on wake only once the network is back", () => {
    const calls: string[] = [];
    const monitor = { hold: () => void calls.push("hold"), release: async () => void calls.push("release") };
    const net = network(true);
    const onPower = followSleep(monitor, net);

    onPower(false);
    expect(calls).toEqual([]);
    onPower(true);
    onPower(true);
    net.set(false);
    onPower(false);
    net.set(false);
    expect(calls).toEqual(["hold"]);
    net.set(true);
    expect(calls).toEqual(["hold", "release"]);

    // Asleep again before the network came back: that wake is forgotten.
    onPower(true);
    net.set(false);
    onPower(false);
    onPower(true);
    net.set(true);
    expect(calls).toEqual(["hold", "release", "hold", "hold"]);
    expect(net.watchers()).toBe(0);
    onPower(false);
    expect(calls.at(-1)).toBe("release");
  });

  describe("through the checks", () => {
    beforeEach(() => vi.useFakeTimers({ now: Date.parse("2025-03-01T10:00:00.000Z") }));
    afterEach(() => vi.useRealTimers());

    it("leaves the sleep gap out of the history and raises nothing for it, then checks once awake", async () => {
      const t = testStore();
      const s = t.store.getState();
      const id = s.createWorkflow("Prod");
      s.updateWorkflowSettings(id, { pollingIntervalMs: 60_000 });
      const api = s.addNode(id, newNode({ resourceName: "api", label: "api" }));
      const db = s.addNode(id, newNode({ resourceName: "db", label: "db", healthEndpoint: "http://h/db" }));
      s.addEdge(id, newEdge(api, db, { alertEnabled: true }));

      const answers: ((result: ProbeResult) => void)[] = [];
      const history = createHistoryStore(undefined);
      const notes: NotificationFields[] = [];
      const alerts = createAlertBook();
      const monitor = createMonitor(t.store, (workflowId, stale) =>
        runCheckPass(workflowId, {
          workflows: t.store,
          tokens: () => mapOfProviders(""),
          send: () => Promise.reject(new Error("not used")),
          probe: () => new Promise<ProbeResult>((answer) => answers.push(answer)),
          notify: (fields) => void notes.push(fields),
          isDragging: () => false,
          discard: stale,
          alerts,
          history: history.getState(),
        }),
      );
      const net = network(true);
      const onPower = followSleep(monitor, net);
      const checks = () => history.getState().data[`${id}:${db}`]?.fine.reduce((sum, bucket) => sum + bucket[1], 0) ?? 0;

      monitor.start();
      answers.shift()!({ latencyMs: 50, status: 200 });
      await vi.advanceTimersByTimeAsync(60_000);
      answers.shift()!({ latencyMs: 50, status: 200 });
      await vi.advanceTimersByTimeAsync(0);
      expect(checks()).toBe(2);

      // The machine sleeps under the third pass: its probe fails as the network goes.
      await vi.advanceTimersByTimeAsync(60_000);
      onPower(true);
      net.set(false);
      answers.shift()!({ latencyMs: -1, status: null });
      await vi.advanceTimersByTimeAsync(8 * 60 * 60_000);
      onPower(false);
      await vi.advanceTimersByTimeAsync(60_000);
      expect(answers).toEqual([]);

      net.set(true);
      answers.shift()!({ latencyMs: 60, status: 200 });
      await vi.advanceTimersByTimeAsync(0);
      expect(checks()).toBe(3);
      expect(findWorkflow(t.store.getState(), id)!.nodes[1]).toMatchObject({ health: "healthy", latencyMs: 60 });
      expect(notes).toEqual([]);
      expect(alerts.stateOf(`${id}:${db}`).failures).toBe(0);
    });
  });
});
