import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { useHeldFor } from "./useHeldFor";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

it("turns true only once its input has held for the delay, and false as soon as it drops", () => {
  const { result, rerender } = renderHook(({ on }) => useHeldFor(on, 300), { initialProps: { on: false } });
  const seen: boolean[] = [];
  const step = (on: boolean, ms: number) => {
    rerender({ on });
    act(() => void vi.advanceTimersByTime(ms));
    seen.push(result.current);
  };
  step(true, 299); // a quick fetch: never shown
  step(false, 1000);
  step(true, 299);
  step(true, 1); // a slow one: shown from 300 ms
  step(false, 0); // dropped at once
  step(true, 100); // and the delay starts over
  expect(seen).toEqual([false, false, false, true, false, false]);
});
