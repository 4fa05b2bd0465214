import { renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { SHELL_SNAPSHOT_KEY } from "../shellSnapshot";
import { useKeepShellSnapshot } from "./keepShellSnapshot";

const stored = () => JSON.parse(localStorage.getItem(SHELL_SNAPSHOT_KEY) ?? "null")?.markup ?? null;

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  resetAppStore();
  document.head.innerHTML = '<link rel="stylesheet" href="/assets/index-A1.css">';
  document.body.innerHTML = '<div id="root"><div class="app-shell">5 deployments hoy</div></div>';
});

afterEach(() => {
  vi.useRealTimers();
  document.head.innerHTML = "";
});

describe("keeping the first snapshot", () => {
  it("keeps the shell once the dashboard has drawn its cards and stayed so for a moment", () => {
    const { rerender } = renderHook(({ drawn }) => useKeepShellSnapshot(drawn), { initialProps: { drawn: false } });
    vi.advanceTimersByTime(5000);
    expect(stored()).toBeNull(); // cards still loading

    rerender({ drawn: true });
    vi.advanceTimersByTime(1000);
    rerender({ drawn: true }); // drawn again: the moment starts over
    vi.advanceTimersByTime(1000);
    expect(stored()).toBeNull();
    vi.advanceTimersByTime(600);
    expect(stored()).toBe('<div class="app-shell">5 deployments hoy</div>');
  });

  it("keeps nothing when the view has left the dashboard by then", () => {
    const { rerender } = renderHook(({ drawn }) => useKeepShellSnapshot(drawn), { initialProps: { drawn: true } });
    useAppStore.setState({ activeView: "settings" });
    rerender({ drawn: true });
    vi.advanceTimersByTime(5000);
    expect(stored()).toBeNull();
  });
});
