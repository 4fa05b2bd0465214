import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createAlertBook } from "../alerting/alertBook";
import { watchNewNotifications } from "../alerting/notifier";
import { resetAppStore, useAppStore } from "../core/appStore";
import { runCheckPass, type PassDeps } from "./healthChecker";
import { newEdge, newNode, testStore } from "./testing";

// A flapping node's records through the alerting's toast gate, as the user meets them.

const MINUTE = 60_000;
const START = Date.parse("2025-03-01T10:00:00.000Z");

function watchToasts() {
  const toasts: [minute: number, title: string][] = [];
  const stop = watchNewNotifications(useAppStore, {
    toast: (record) => toasts.push([(Date.now() - START) / MINUTE, record.title]),
    desktop: () => {},
  });
  return { toasts, stop };
}

beforeEach(() => {
  vi.useFakeTimers({ now: START });
  resetAppStore();
});
afterEach(() => vi.useRealTimers());

describe("a flapping node for 35 minutes", () => {
  it("a workflow node down two passes in three, checked every minute: 8 toasts for its 23 records", async () => {
    const t = testStore();
    const s = t.store.getState();
    const workflowId = s.createWorkflow("Prod");
    const gateway = s.addNode(workflowId, newNode({ provider: "vercel", resourceName: "gateway", healthEndpoint: "http://h/gateway" }));
    const api = s.addNode(workflowId, newNode({ resourceName: "api", healthEndpoint: "http://h/api" }));
    s.addEdge(workflowId, newEdge(gateway, api, { alertEnabled: true, downtimeAlert: true }));
    let apiDown = false;
    const deps: PassDeps = {
      workflows: t.store,
      tokens: () => useAppStore.getState().tokens,
      send: async (url) => {
        if (apiDown && url === "http://h/api") throw new Error("unreachable");
        return { status: 200 };
      },
      notify: (fields) => useAppStore.getState().addNotification(fields),
      isDragging: () => false,
      alerts: createAlertBook(),
      now: () => new Date(Date.now()),
      clock: () => Date.now(),
    };
    const { toasts, stop } = watchToasts();
    for (let pass = 0; pass < 35; pass++) {
      apiDown = pass % 3 !== 2;
      await runCheckPass(workflowId, deps);
      await vi.advanceTimersByTimeAsync(MINUTE);
    }
    // Raised at minutes 1, 4, 7… and recovered at 2, 5, 8…; the outage and its recovery are one
    // cause, so an outage toasts once a window, and one still lasting when the window ends is told
    // then, before the recovery that follows it.
    expect(toasts.map(([minute, title]) => `${minute} ${title}`)).toEqual([
      "1 api está caído",
      "2 api vuelve a estar operativo",
      "11 api está caído",
      "11 api vuelve a estar operativo",
      "22 api está caído",
      "23 api vuelve a estar operativo",
      "32 api está caído",
      "32 api vuelve a estar operativo",
    ]);
    const loud = useAppStore.getState().notifications.filter((record) => !record.quiet);
    expect(loud).toHaveLength(23);
    stop();
  });
});
