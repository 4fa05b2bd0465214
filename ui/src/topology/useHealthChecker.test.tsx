import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useHealthChecker, type EditorChecks } from "./useHealthChecker";

function setup() {
  const checkNow = vi.fn(async () => {});
  const held = new Set<() => boolean>();
  const checks: EditorChecks = {
    checkNow,
    dropResultsWhileDragging: (isDragging) => {
      held.add(isDragging);
      return () => void held.delete(isDragging);
    },
  };
  const dragging = () => true;
  const view = renderHook(({ workflowId, manual, refresh }) => useHealthChecker(workflowId, manual, refresh, dragging, checks), {
    initialProps: { workflowId: "w-1" as string | null, manual: false, refresh: 0 },
  });
  return { checkNow, held, dragging, view };
}

describe("the editor's part in the checks", () => {
  it("leaves a scheduled workflow to the monitor on opening, and runs a pass on each new refresh count", () => {
    const s = setup();
    expect(s.checkNow).not.toHaveBeenCalled();
    s.view.rerender({ workflowId: "w-1", manual: false, refresh: 1 });
    s.view.rerender({ workflowId: "w-1", manual: false, refresh: 1 });
    s.view.rerender({ workflowId: "w-2", manual: false, refresh: 2 });
    expect(s.checkNow.mock.calls).toEqual([["w-1"], ["w-2"]]);
  });

  it("checks a Manual workflow once as it opens or turns Manual, since nothing else does", () => {
    const s = setup();
    s.view.rerender({ workflowId: "w-1", manual: true, refresh: 0 });
    s.view.rerender({ workflowId: "w-1", manual: true, refresh: 0 });
    s.view.rerender({ workflowId: "w-2", manual: true, refresh: 0 });
    s.view.rerender({ workflowId: null, manual: true, refresh: 0 });
    expect(s.checkNow.mock.calls).toEqual([["w-1"], ["w-2"]]);
  });

  it("holds the canvas's drag check while it shows", () => {
    const s = setup();
    expect([...s.held]).toEqual([s.dragging]);
    s.view.unmount();
    expect(s.held.size).toBe(0);
  });
});
