import { beforeEach, describe, expect, it, vi } from "vitest";
import { useConnectivity } from "../../alerting/connectivity";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { rerunOnChanges } from "./start";

describe("checks rerun on changes", () => {
  beforeEach(() => {
    resetAppStore();
    useConnectivity.setState({ facts: { network: null, failingSinceAnswer: false }, offline: false });
  });

  it("passes at once when a token changes or the network comes back, not on the same tokens or going offline", () => {
    const monitor = { checkScheduled: vi.fn(async () => {}) };
    const stop = rerunOnChanges(monitor, { app: useAppStore, connectivity: useConnectivity });
    const app = useAppStore.getState();
    app.setTokens({ ...app.tokens });
    app.setActiveView("settings");
    expect(monitor.checkScheduled).toHaveBeenCalledTimes(0);
    app.setToken("render", "rnd_new");
    expect(monitor.checkScheduled).toHaveBeenCalledTimes(1);

    const { apply } = useConnectivity.getState();
    apply({ kind: "network", online: false });
    apply({ kind: "failure" });
    expect([useConnectivity.getState().offline, monitor.checkScheduled.mock.calls.length]).toEqual([true, 1]);
    apply({ kind: "answer" });
    expect(monitor.checkScheduled).toHaveBeenCalledTimes(2);

    stop();
    app.setToken("render", "rnd_other");
    expect(monitor.checkScheduled).toHaveBeenCalledTimes(2);
  });
});
