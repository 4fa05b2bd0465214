import { describe, expect, it, vi } from "vitest";
import type { TrayInputs, TrayState } from "../../alerting/trayState";
import { publishTrayState } from "./tray";

const CALM: TrayInputs = { nodes: [], providersDown: [], needsAttention: [], offline: false, muted: false };

function inputsStore() {
  let inputs = CALM;
  const listeners = new Set<() => void>();
  return {
    read: () => inputs,
    subscribe: (listener: () => void) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    change(next: Partial<TrayInputs>) {
      inputs = { ...inputs, ...next };
      for (const listener of listeners) listener();
    },
  };
}

describe("tray publishing", () => {
  it("sends the state at once and then only when it changed", () => {
    const store = inputsStore();
    const sent: TrayState[] = [];
    const stop = publishTrayState({ ...store, send: async (state) => void sent.push(state), refused: () => {} });
    store.change({ needsAttention: [] });
    store.change({ offline: true });
    store.change({ providersDown: ["vercel"] });
    store.change({ muted: true });
    expect(sent.map((state) => [state.state, state.alerts.length, state.muted])).toEqual([
      ["ok", 0, false],
      ["offline", 0, false],
      ["offline", 1, false],
      ["offline", 1, true],
    ]);
    stop();
    store.change({ offline: false });
    expect(sent).toHaveLength(4);
  });

  it("tells of a host that refuses the tray once, and keeps working", async () => {
    const store = inputsStore();
    const refused = vi.fn();
    const send = vi.fn(() => Promise.reject("Command tray.set_state not found"));
    publishTrayState({ ...store, send, refused });
    store.change({ offline: true });
    store.change({ offline: false });
    await vi.waitFor(() => expect(send).toHaveBeenCalledTimes(3));
    await Promise.resolve();
    expect(refused.mock.calls).toEqual([["Command tray.set_state not found"]]);
  });
});
