import { beforeEach, describe, expect, it } from "vitest";
import { MAX_NOTIFICATIONS, resetAppStore, unreadCount, useAppStore, type NotificationFields } from "./appStore";

const alert = (title: string): NotificationFields => ({ service: "external", severity: "error", title, body: "down" });

beforeEach(resetAppStore);

describe("app store", () => {
  it("starts from the launch values", () => {
    const s = useAppStore.getState();
    expect(s.tokens).toEqual({ vercel: "", render: "", resend: "", koyeb: "", github: "" });
    expect(s.activeView).toBe("dashboard");
    expect(Object.values(s.serviceStatus)).toEqual(["idle", "idle", "idle", "idle", "idle"]);
    expect([s.notifications, s.nodeCreationEnabled, s.githubUser, s.user, s.hasSeenOnboarding]).toEqual([
      [],
      true,
      null,
      null,
      false,
    ]);
  });

  it("setTokens replaces the whole map while setToken touches one entry", () => {
    const { setTokens, setToken } = useAppStore.getState();
    setTokens({ vercel: "v", render: "r", resend: "s", koyeb: "k", github: "g" });
    const before = useAppStore.getState().tokens;
    setToken("koyeb", "k2");
    const after = useAppStore.getState().tokens;
    expect(after).toEqual({ vercel: "v", render: "r", resend: "s", koyeb: "k2", github: "g" });
    expect(after).not.toBe(before);
    expect(before.koyeb).toBe("k");

    setTokens({ vercel: "", render: "only", resend: "", koyeb: "", github: "" });
    expect(useAppStore.getState().tokens).toEqual({ vercel: "", render: "only", resend: "", koyeb: "", github: "" });
  });

  it("adds notifications newest first with the store's own id, time and read flag", () => {
    const { addNotification } = useAppStore.getState();
    const t0 = Date.now();
    addNotification({ ...alert("first"), id: "mine", createdAt: 1, read: true } as NotificationFields);
    addNotification(alert("second"));
    const [second, first] = useAppStore.getState().notifications;
    expect(second.title).toBe("second");
    expect(first).toMatchObject({ title: "first", service: "external", severity: "error", body: "down", read: false });
    expect(first.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(first.id).not.toBe(second.id);
    expect(first.createdAt).toBeGreaterThanOrEqual(t0);
    expect(unreadCount(useAppStore.getState().notifications)).toBe(2);
  });

  it("keeps at most 100 records, dropping the oldest", () => {
    const { addNotification } = useAppStore.getState();
    for (let i = 0; i < MAX_NOTIFICATIONS; i++) addNotification(alert(`n${i}`));
    const full = useAppStore.getState().notifications;
    addNotification(alert("newest"));
    const list = useAppStore.getState().notifications;
    expect(list).toHaveLength(100);
    expect(list[0].title).toBe("newest");
    expect(list[99].title).toBe("n1");
    expect(full).toHaveLength(100);
    expect(full[0].title).toBe("n99");
  });

  it("marks all read and clears with new lists", () => {
    const { addNotification, markAllRead, clearNotifications } = useAppStore.getState();
    addNotification(alert("a"));
    const before = useAppStore.getState().notifications;
    markAllRead();
    expect(unreadCount(useAppStore.getState().notifications)).toBe(0);
    expect(before[0].read).toBe(false);
    clearNotifications();
    expect(useAppStore.getState().notifications).toEqual([]);
  });

  it("accepts any view id", () => {
    useAppStore.getState().setActiveView("unknown");
    expect(useAppStore.getState().activeView).toBe("unknown");
  });
});
