import { describe, expect, it } from "vitest";
import type { RenderDeployState } from "../providers/render/client";
import { withLatestDeploys } from "../providers/render/events";
import { deriveEventFeed, eventTimeOfDay, type FeedInputs } from "./eventFeed";

const empty: FeedInputs = { deployments: [], renderServices: [], emails: [], koyebServices: [] };
const T0 = Date.parse("2024-05-01T12:00:00.000Z");
const iso = (offsetMin: number) => new Date(T0 + offsetMin * 60_000).toISOString();

describe("deriveEventFeed", () => {
  it("derives one event per noteworthy item with the fixed texts", () => {
    const { events } = deriveEventFeed({
      deployments: [
        { uid: "d1", name: "web", createdAt: T0, readyState: "ERROR" },
        { uid: "d2", name: "api", createdAt: T0 - 60_000, readyState: "READY" },
      ],
      renderServices: [{ id: "s1", name: "worker", suspended: "suspended", updatedAt: iso(-2) }],
      emails: [{ id: "e1", to: ["a@x.io", "b@x.io"], subject: "Hi", created_at: iso(-3), last_event: "bounced" }],
      koyebServices: [
        { id: "k1", name: "svc", app_id: "app1", status: "UNHEALTHY", updated_at: iso(-4) },
        { id: "k2", name: "cron", app_id: "app1", status: "DEGRADED", updated_at: iso(-5) },
      ],
    });
    expect(events).toEqual([
      {
        id: "vercel-err-d1",
        item: "d1",
        timestamp: "2024-05-01T12:00:00.000Z",
        source: "vercel",
        severity: "error",
        title: "Vercel — web deployment failed",
        description: "Deployment d1 failed with state ERROR.",
      },
      {
        id: "vercel-ok-d2",
        item: "d2",
        timestamp: "2024-05-01T11:59:00.000Z",
        source: "vercel",
        severity: "info",
        title: "Vercel — api deployed successfully",
        description: "Deployment d2 is now READY.",
      },
      {
        id: "render-sus-s1",
        item: "s1",
        timestamp: iso(-2),
        source: "render",
        severity: "warning",
        title: "Render — worker suspended",
        description: "Service worker is suspended. Free tier hours may be exhausted.",
      },
      {
        id: "resend-bounce-e1",
        item: "e1",
        timestamp: iso(-3),
        source: "resend",
        severity: "warning",
        title: "Resend — Email bounced",
        description: "Email to a@x.io, b@x.io bounced. Subject: Hi",
      },
      {
        id: "koyeb-err-k1",
        item: "app1",
        timestamp: iso(-4),
        source: "koyeb",
        severity: "error",
        title: "Koyeb — svc is UNHEALTHY",
        description: "Service svc in app app1 has status UNHEALTHY.",
      },
      {
        id: "koyeb-deg-k2",
        item: "app1",
        timestamp: iso(-5),
        source: "koyeb",
        severity: "warning",
        title: "Koyeb — cron degraded",
        description: "Service cron is in DEGRADED state.",
      },
    ]);
  });

  it.each([
    ["vercel BUILDING", { deployments: [{ uid: "d", name: "n", createdAt: T0, readyState: "BUILDING" }] }],
    ["vercel QUEUED", { deployments: [{ uid: "d", name: "n", createdAt: T0, readyState: "QUEUED" }] }],
    ["vercel CANCELED", { deployments: [{ uid: "d", name: "n", createdAt: T0, readyState: "CANCELED" }] }],
    ["render not_suspended", { renderServices: [{ id: "s", name: "n", suspended: "not_suspended" }] }],
    ["render missing suspension", { renderServices: [{ id: "s", name: "n" }] }],
    ["resend delivered", { emails: [{ id: "e", to: ["a@x.io"], last_event: "delivered" }] }],
    ["koyeb HEALTHY", { koyebServices: [{ id: "k", name: "n", status: "HEALTHY" }] }],
    ["koyeb PAUSED", { koyebServices: [{ id: "k", name: "n", status: "PAUSED" }] }],
  ])("yields nothing for %s", (_label, partial) => {
    expect(deriveEventFeed({ ...empty, ...partial })).toEqual({
      events: [],
      stats: { total: 0, info: 0, warning: 0, error: 0 },
    });
  });

  it("names a single recipient given as text and keeps the ERROR status in the title", () => {
    const { events } = deriveEventFeed({
      ...empty,
      emails: [{ id: "e", to: "solo@x.io", subject: "S", created_at: iso(0), last_event: "bounced" }],
      koyebServices: [{ id: "k", name: "db", app_id: "a", status: "ERROR", updated_at: iso(0) }],
    });
    expect(events.map((e) => e.description)).toEqual([
      "Email to solo@x.io bounced. Subject: S",
      "Service db in app a has status ERROR.",
    ]);
    expect(events[1].title).toBe("Koyeb — db is ERROR");
  });

  it("tells of every e-mail that was not delivered: bounced, failed or suppressed, and of nothing merely late or pending", () => {
    const mail = (id: string, last_event: string, minutes: number) => ({ id, to: ["a@x.io"], subject: "Hi", created_at: iso(minutes), last_event });
    const emails = ["failed", "suppressed", "bounced", "delivery_delayed", "queued", "scheduled", "canceled", "complained"].map((event, i) => mail(event, event, -i));
    const { events, stats } = deriveEventFeed({ ...empty, emails });
    expect(events.map(({ id, title, description }) => [id, title, description])).toEqual([
      ["resend-failed-failed", "Resend — Email failed", "Email to a@x.io could not be sent. Subject: Hi"],
      ["resend-suppressed-suppressed", "Resend — Email suppressed", "Email to a@x.io was not sent: the address is on the suppression list. Subject: Hi"],
      ["resend-bounce-bounced", "Resend — Email bounced", "Email to a@x.io bounced. Subject: Hi"],
    ]);
    expect(stats).toEqual({ total: 3, info: 0, warning: 3, error: 0 });
  });

  describe("a Render service's newest deploy", () => {
    const deploy = (id: string, minutes: number, state: RenderDeployState, status: string) => ({ id, serviceId: "s1", state, status, createdAt: iso(minutes), finishedAt: iso(minutes + 3) });
    const feedOf = (suspended: string, ...deploys: ReturnType<typeof deploy>[]) =>
      deriveEventFeed({ ...empty, renderServices: withLatestDeploys([{ id: "s1", name: "checkout-api", suspended, updatedAt: iso(-60) }], deploys) }).events;

    it("tells of a failed one, dated when it ended, ahead of the service's suspension", () => {
      expect(feedOf("suspended", deploy("dep-old", -90, "live", "live"), deploy("dep-new", -10, "deploy_failed", "build_failed"))).toEqual([
        {
          id: "render-fail-dep-new",
          item: "s1",
          timestamp: iso(-7),
          source: "render",
          severity: "error",
          title: "Render — checkout-api deploy failed",
          description: "Deploy dep-new, the latest of checkout-api, failed with status build_failed.",
        },
      ]);
    });

    it.each<[string, ReturnType<typeof deploy>[], string[]]>([
      ["a failure a later deploy put right", [deploy("a", -90, "deploy_failed", "build_failed"), deploy("b", -10, "live", "live")], []],
      ["a build on its way after a failure", [deploy("a", -90, "deploy_failed", "update_failed"), deploy("b", -10, "building", "build_in_progress")], []],
      ["no deploys read", [], []],
    ])("says nothing of %s", (_label, deploys, ids) => {
      expect(feedOf("not_suspended", ...deploys).map((e) => e.id)).toEqual(ids);
    });
  });

  it("sorts newest first and keeps derivation order for equal times", () => {
    const { events } = deriveEventFeed({
      deployments: [
        { uid: "old", name: "n", createdAt: T0 - 3_600_000, readyState: "READY" },
        { uid: "same", name: "n", createdAt: T0, readyState: "ERROR" },
      ],
      renderServices: [{ id: "r", name: "n", suspended: "suspended", updatedAt: iso(0) }],
      emails: [{ id: "new", to: [], created_at: iso(30), last_event: "bounced" }],
      koyebServices: [{ id: "bad", name: "n", status: "DEGRADED", updated_at: "not a date" }],
    });
    expect(events.map((e) => e.id)).toEqual([
      "resend-bounce-new",
      "vercel-err-same",
      "render-sus-r",
      "vercel-ok-old",
      "koyeb-deg-bad",
    ]);
  });

  it("keeps the 50 newest of 60 events and counts only those", () => {
    const deployments = Array.from({ length: 30 }, (_, i) => ({
      uid: `d${i}`,
      name: "n",
      createdAt: T0 + i * 120_000, // even minutes
      readyState: "READY",
    }));
    const emails = Array.from({ length: 30 }, (_, i) => ({
      id: `e${i}`,
      to: ["a@x.io"],
      created_at: iso(i * 2 + 1), // odd minutes
      last_event: "bounced",
    }));
    const { events, stats } = deriveEventFeed({ ...empty, deployments, emails });
    expect(events).toHaveLength(50);
    expect(events[0].id).toBe("resend-bounce-e29");
    // The ten oldest (minutes 0..9) are gone.
    const ids = new Set(events.map((e) => e.id));
    for (let i = 0; i < 5; i++) {
      expect(ids.has(`vercel-ok-d${i}`)).toBe(false);
      expect(ids.has(`resend-bounce-e${i}`)).toBe(false);
    }
    expect(stats).toEqual({ total: 50, info: 25, warning: 25, error: 0 });
  });

  it("gives a failed and a later successful deployment one event each", () => {
    const { events, stats } = deriveEventFeed({
      ...empty,
      deployments: [
        { uid: "b", name: "web", createdAt: T0, readyState: "READY" },
        { uid: "a", name: "web", createdAt: T0 - 1000, readyState: "ERROR" },
      ],
    });
    expect(events.map((e) => e.id)).toEqual(["vercel-ok-b", "vercel-err-a"]);
    expect(stats).toEqual({ total: 2, info: 1, warning: 0, error: 1 });
  });
});

describe("eventTimeOfDay", () => {
  it("reads the local time of day with two-digit fields, or a dash", () => {
    const local = new Date(2024, 0, 2, 7, 5, 9).toISOString();
    expect(eventTimeOfDay(local)).toBe("07:05:09");
    expect(eventTimeOfDay("soon")).toBe("—");
  });
});
