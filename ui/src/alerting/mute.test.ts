import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { notify } from "../bridge/notifications";
import { resetAppStore, useAppStore } from "../core/appStore";
import { memoryStorage } from "../topology/testing";
import { sendCandidate } from "./desktopNotifier";
import { useDesktopSettings } from "./desktopSettings";
import { ALERTS_MUTED_KEY, createMuteStore, MUTE_MS, useAlertMute } from "./mute";
import { watchNewNotifications } from "./notifier";

vi.mock("../bridge/notifications", () => ({ notify: vi.fn(async () => {}), watchNotificationClicks: vi.fn() }));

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

describe("while alerts are muted", () => {
  afterEach(() => useAlertMute.getState().unmute());

  it("records are kept and interrupt nobody; a window's own notice still shows", () => {
    resetAppStore();
    const shown: string[] = [];
    const stop = watchNewNotifications(useAppStore, {
      toast: (record) => void shown.push(`toast ${record.title}`),
      desktop: (record) => void shown.push(`desktop ${record.title}`),
    });
    const { addNotification } = useAppStore.getState();
    useAlertMute.getState().muteFor(MUTE_MS);
    addNotification({ service: "render", severity: "error", title: "api está caído", body: "" });
    addNotification({ service: "external", severity: "info", title: "Enlace copiado", body: "", windowOnly: true });
    useAlertMute.getState().unmute();
    addNotification({ service: "vercel", severity: "error", title: "web está caído", body: "" });
    stop();
    expect(useAppStore.getState().notifications.map((record) => record.title)).toEqual(["web está caído", "Enlace copiado", "api está caído"]);
    expect(shown).toEqual(["toast Enlace copiado", "toast web está caído", "desktop web está caído"]);
  });

  it("the provider feed sends nothing to the desktop either", () => {
    useDesktopSettings.getState().setEnabled(true);
    const candidate = { severity: "error", title: "Deploy fallido", body: "web" } as const;
    useAlertMute.getState().muteFor(MUTE_MS);
    sendCandidate(useAppStore, candidate);
    expect(notify).not.toHaveBeenCalled();
    useAlertMute.getState().unmute();
    sendCandidate(useAppStore, candidate);
    expect(notify).toHaveBeenCalledTimes(1);
  });
});
