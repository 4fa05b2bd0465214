import { describe, expect, it } from "vitest";
import { consoleTarget, decideNotification, routeOf, scrub, type NotifyCandidate, type WindowFocus } from "./desktopNotify";
import { freshFeedNotices, newFeedMemory } from "./feedNotices";

const down: NotifyCandidate = { severity: "error", title: "api está caído", body: "Workflow: Prod" };
const away: WindowFocus = { focused: false, activeView: "notifications" };
const watching = (activeView: string): WindowFocus => ({ focused: true, activeView });

describe("decideNotification", () => {
  it.each<[string, NotifyCandidate, boolean, WindowFocus, { title: string; body?: string; target: string } | null]>([
    ["switched off", down, false, away, null],
    ["a downtime alert, window in the background", down, true, away, { title: "api está caído", body: "Workflow: Prod", target: "alerts" }],
    ["a quiet per-pass record", { ...down, quiet: true }, true, away, null],
    ["plain information", { ...down, severity: "info" }, true, away, null],
    ["a recovery notice", { ...down, severity: "success", title: "api vuelve a estar operativo" }, true, away, { title: "api vuelve a estar operativo", body: "Workflow: Prod", target: "alerts" }],
    ["the user looks at the alerts view", down, true, watching("notifications"), null],
    ["the user looks at another view", down, true, watching("dashboard"), { title: "api está caído", body: "Workflow: Prod", target: "alerts" }],
    ["token attention while Settings is open", { severity: "warning", title: "Render: token needs attention", body: "", target: "settings:render" }, true, watching("settings"), null],
    ["token attention elsewhere, empty body left out", { severity: "warning", title: "Render: token needs attention", body: "", target: "settings:render" }, true, watching("render"), { title: "Render: token needs attention", target: "settings:render" }],
    ["a failed deployment while its console is open", { ...down, target: "console:vercel:dpl_1" }, true, watching("vercel"), null],
    ["a target this document never makes", { ...down, target: "file:///etc/passwd" }, true, away, null],
  ])("%s", (_, candidate, enabled, focus, expected) => {
    expect(decideNotification(candidate, enabled, focus, [])).toEqual(expected);
  });

  it("never carries a token or the credentials and query of an address", () => {
    const leaky: NotifyCandidate = {
      severity: "error",
      title: "tok_secret_123 está caído",
      body: "Probe https://user:pw@api.example.test/health?key=abc#x failed with tok_secret_123",
    };
    const sent = decideNotification(leaky, true, away, ["tok_secret_123", ""]);
    expect(sent).toEqual({ title: "•••• está caído", body: "Probe https://api.example.test/health failed with ••••", target: "alerts" });
  });

  it("clips long texts", () => {
    const sent = decideNotification({ ...down, title: "t".repeat(500), body: "b".repeat(2000) }, true, away, []);
    expect(sent!.title.length).toBeLessThanOrEqual(120);
    expect(sent!.body!.length).toBeLessThanOrEqual(280);
  });
});

describe("routeOf", () => {
  it.each([
    ["alerts", { view: "notifications" }],
    ["settings:koyeb", { view: "settings", focus: { view: "settings", tab: "token", item: "koyeb" } }],
    ["console:vercel:dpl:1", { view: "vercel", focus: { view: "vercel", tab: "deployments", item: "dpl:1" } }],
    ["console:render:srv-1", { view: "render", focus: { view: "render", tab: "services", item: "srv-1" } }],
    ["console:github:acme/api", { view: "github", focus: { view: "github", tab: "runs", item: "acme/api" } }],
    ["console:resend:em_1", { view: "resend", focus: { view: "resend", tab: "emails", item: "em_1" } }],
    ["console:koyeb", { view: "koyeb" }],
    ["console:koyeb:app-1", { view: "koyeb", focus: { view: "koyeb", tab: "apps", item: "app-1" } }],
    ["settings:nowhere", null],
    ["settings:vercel:extra", null],
    ["topology", null],
    ["", null],
  ])("%s", (target, route) => {
    expect(routeOf(target)).toEqual(route);
  });

  it("keeps a console target within 512 bytes by dropping the item", () => {
    expect(consoleTarget("render", "srv-1")).toBe("console:render:srv-1");
    expect(consoleTarget("render", "é".repeat(300))).toBe("console:render");
  });
});

it("scrub leaves ordinary text alone", () => {
  expect(scrub("Render — api suspended at 10:00", ["abc"])).toBe("Render — api suspended at 10:00");
});

describe("freshFeedNotices", () => {
  const failed = { uid: "d1", name: "web", createdAt: 1, readyState: "ERROR" };
  const ready = { uid: "d2", name: "web", createdAt: 2, readyState: "READY" };
  const suspended = { id: "srv-1", name: "api", suspended: "suspended" };

  it("takes what the first read shows as known, then reports only new troubles", () => {
    const memory = newFeedMemory();
    expect(freshFeedNotices(memory, { deployments: [failed] })).toEqual([]);
    // A list that had not loaded yet starts its own memory when it does.
    expect(freshFeedNotices(memory, { deployments: [failed], renderServices: [suspended] })).toEqual([]);
    const failedAgain = { ...failed, uid: "d3" };
    const notices = freshFeedNotices(memory, {
      deployments: [failedAgain, ready, failed],
      renderServices: [suspended],
    });
    expect(notices).toEqual([
      expect.objectContaining({ severity: "error", title: "Vercel — web deployment failed", target: "console:vercel:d3" }),
    ]);
  });

  it("reports a service again when it is suspended anew after recovering", () => {
    const memory = newFeedMemory();
    freshFeedNotices(memory, { renderServices: [] });
    expect(freshFeedNotices(memory, { renderServices: [suspended] }).map((n) => n.target)).toEqual(["console:render:srv-1"]);
    expect(freshFeedNotices(memory, { renderServices: [suspended] })).toEqual([]);
    freshFeedNotices(memory, { renderServices: [{ ...suspended, suspended: "not_suspended" }] });
    expect(freshFeedNotices(memory, { renderServices: [suspended] })).toHaveLength(1);
  });

  it("reports a Koyeb service that turns unhealthy, leading to its app", () => {
    const memory = newFeedMemory();
    const service = { id: "k1", name: "worker", app_id: "a", status: "HEALTHY" };
    freshFeedNotices(memory, { koyebServices: [service] });
    const notices = freshFeedNotices(memory, { koyebServices: [{ ...service, status: "UNHEALTHY" }] });
    expect(notices).toEqual([expect.objectContaining({ severity: "error", target: "console:koyeb:a" })]);
  });
});
