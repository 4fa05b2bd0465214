import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { memoryStorage } from "../topology/testing";
import { ALERTS_MUTED_KEY, createMuteStore, MUTE_MS } from "./mute";

describe("alert mute", () => {
  beforeEach(() => vi.useFakeTimers({ now: 1_000_000 }));
  afterEach(() => vi.useRealTimers());

  it("lasts its hour, across a reload, and ends by itself", async () => {
    const storage = memoryStorage();
    createMuteStore(storage).getState().muteFor(MUTE_MS);
    await vi.advanceTimersByTimeAsync(MUTE_MS / 2);

    const reloaded = createMuteStore(storage);
    expect(reloaded.getState().mutedUntil).toBe(1_000_000 + MUTE_MS);
    await vi.advanceTimersByTimeAsync(MUTE_MS / 2);
    expect(reloaded.getState().mutedUntil).toBeNull();
    expect(storage.items.has(ALERTS_MUTED_KEY)).toBe(false);
  });

  it.each([
    ["an ended silence", String(1_000_000 - 1)],
    ["a value that is no time", "soon"],
  ])("reads %s as no silence", (_, stored) => {
    expect(createMuteStore(memoryStorage({ [ALERTS_MUTED_KEY]: stored })).getState().mutedUntil).toBeNull();
  });

  it("unmutes at once", () => {
    const storage = memoryStorage();
    const store = createMuteStore(storage);
    store.getState().muteFor(MUTE_MS);
    store.getState().unmute();
    expect([store.getState().mutedUntil, storage.items.size]).toEqual([null, 0]);
  });
});
