import { beforeEach, describe, expect, it } from "vitest";
import { ACCOUNTS_KEY, readBook } from "./accounts";
import { MAX_NOTIFICATIONS, VERCEL_TEAM_KEY, resetAppStore, unreadCount, useAppStore, type NotificationFields } from "./appStore";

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

describe("accounts in the store", () => {
  beforeEach(() => localStorage.clear());
  const stored = () => readBook(localStorage.getItem(ACCOUNTS_KEY), null);

  it("keeps an account's token apart from the first account's, its name and scope in storage, and drops both on removal", () => {
    const { setAccount, removeAccount } = useAppStore.getState();
    useAppStore.getState().setToken("vercel", "personal");
    setAccount("vercel", { id: "team-a", name: "Equipo A", teamId: "team_a" }, "team token");
    expect(useAppStore.getState().tokens.vercel).toBe("personal");
    expect(useAppStore.getState().accountTokens.vercel).toEqual({ "team-a": "team token" });
    expect(stored().vercel).toEqual([{ id: "team-a", name: "Equipo A", teamId: "team_a" }]);
    expect(JSON.stringify(localStorage)).not.toContain("team token");

    removeAccount("vercel", "team-a");
    expect(useAppStore.getState().accountTokens.vercel).toEqual({});
    expect(stored().vercel).toEqual([]);
    expect(useAppStore.getState().tokens.vercel).toBe("personal");
  });

  it("keeps the first Vercel account's scope where older versions read it, and in the book", () => {
    const { setVercelTeamId, setAccount } = useAppStore.getState();
    setVercelTeamId(" team_1 ");
    expect([localStorage.getItem(VERCEL_TEAM_KEY), stored().vercel]).toEqual(["team_1", [{ id: "default", name: "", teamId: "team_1" }]]);
    setAccount("vercel", { id: "default", name: "Personal" });
    expect([useAppStore.getState().vercelTeamId, localStorage.getItem(VERCEL_TEAM_KEY)]).toEqual(["", null]);
  });
});

