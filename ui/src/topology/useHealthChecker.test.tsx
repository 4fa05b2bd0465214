import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../core/appStore";
import { newNode, testStore } from "./testing";
import { useHealthChecker, type CheckerServices } from "./useHealthChecker";

function setup(pollingIntervalMs: number) {
  const t = testStore();
  const id = t.store.getState().createWorkflow("W");
  t.store.getState().addNode(id, newNode({ healthEndpoint: "http://h/up" }));
  t.store.getState().updateWorkflowSettings(id, { pollingIntervalMs });
  const send = vi.fn(() => Promise.resolve());
  const services: CheckerServices = { workflows: t.store, app: useAppStore, send };
  const view = renderHook(
    ({ workflowId, refresh }) => useHealthChecker(workflowId, refresh, () => false, services),
    { initialProps: { workflowId: id as string | null, refresh: 0 } },
  );
  const passes = () => send.mock.calls.length;
  const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
  return { ...t, id, view, passes, wait };
}

describe("health checker schedule", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    resetAppStore();
  });
  afterEach(() => vi.useRealTimers());

  it("runs at once, then every interval, and re-times when the interval changes", async () => {
    const s = setup(60_000);
    expect(s.passes()).toBe(1);
    await s.wait(60_000);
    expect(s.passes()).toBe(2);
    await act(async () => s.store.getState().updateWorkflowSettings(s.id, { pollingIntervalMs: 30_000 }));
    expect(s.passes()).toBe(3);
    await s.wait(30_000);
    expect(s.passes()).toBe(4);
  });

  it("with interval 0 runs only when opened and on each new refresh count", async () => {
    const s = setup(0);
    await s.wait(600_000);
    expect(s.passes()).toBe(1);
    s.view.rerender({ workflowId: s.id, refresh: 1 });
    s.view.rerender({ workflowId: s.id, refresh: 1 });
    expect(s.passes()).toBe(2);
  });

  it("runs at once when a token changes, not when the same tokens are loaded again", async () => {
    const s = setup(60_000);
    const tokens = useAppStore.getState().tokens;
    await act(async () => useAppStore.getState().setTokens({ ...tokens }));
    expect(s.passes()).toBe(1);
    await act(async () => useAppStore.getState().setToken("render", "new"));
    expect(s.passes()).toBe(2);
  });

  it("stops when the editor closes or no workflow is open", async () => {
    const s = setup(1000);
    s.view.rerender({ workflowId: null, refresh: 0 });
    await s.wait(5000);
    expect(s.passes()).toBe(1);
    s.view.rerender({ workflowId: s.id, refresh: 0 });
    s.view.unmount();
    await s.wait(5000);
    expect(s.passes()).toBe(2);
  });
});
