import { describe, expect, it } from "vitest";
import { deriveEventFeed } from "../../alerting/eventFeed";
import { emptyListText, titleSubject, visibleEvents, type AlertFilters } from "./alertFilters";

const T = Date.parse("2024-05-01T12:00:00Z");
const { events } = deriveEventFeed({
  deployments: [
    { uid: "d1", name: "web", createdAt: T, readyState: "ERROR" },
    { uid: "d2", name: "api", createdAt: T - 1000, readyState: "READY" },
  ],
  renderServices: [{ id: "r1", name: "worker", suspended: "suspended", updatedAt: "2024-05-01T11:00:00Z" }],
  emails: [{ id: "e1", to: ["a@x.io"], subject: "Welcome", created_at: "2024-05-01T10:00:00Z", last_event: "bounced" }],
  koyebServices: [
    { id: "k1", name: "svc", app_id: "app", status: "DEGRADED", updated_at: "2024-05-01T09:00:00Z" },
    { id: "k2", name: "db", app_id: "app", status: "ERROR", updated_at: "2024-05-01T08:00:00Z" },
  ],
});

const all: AlertFilters = { search: "", provider: "all", severity: "all", cleared: new Set() };

describe("visibleEvents", () => {
  it.each<[string, Partial<AlertFilters>, string[]]>([
    [
      "nothing",
      {},
      ["vercel-err-d1", "vercel-ok-d2", "render-sus-r1", "resend-bounce-e1", "koyeb-deg-k1", "koyeb-err-k2"],
    ],
    ["the source label", { search: "koyeb" }, ["koyeb-deg-k1", "koyeb-err-k2"]],
    ["a description in another case", { search: "READY" }, ["vercel-ok-d2"]],
    ["a subject", { search: "welcome" }, ["resend-bounce-e1"]],
    ["provider Resend, severity error", { provider: "resend", severity: "error" }, []],
    ["severity error", { severity: "error" }, ["vercel-err-d1", "koyeb-err-k2"]],
    ["provider and search together", { provider: "vercel", search: "web" }, ["vercel-err-d1"]],
    ["the cleared set", { cleared: new Set(["vercel-err-d1", "koyeb-err-k2"]), severity: "error" }, []],
  ])("filters by %s", (_label, filters, ids) => {
    expect(visibleEvents(events, { ...all, ...filters }).map((e) => e.id)).toEqual(ids);
  });

  it("lists an event that entered after clearing", () => {
    const cleared = new Set(events.map((e) => e.id));
    const later = { ...events[0], id: "vercel-err-new" };
    expect(visibleEvents([later, ...events], { ...all, cleared }).map((e) => e.id)).toEqual(["vercel-err-new"]);
  });
});

it.each([
  ["Vercel — web deployment failed", "web deployment failed"],
  ["Resend — Email bounced", "Email bounced"],
  ["Koyeb — a — b", "a — b"],
  ["no dash", "no dash"],
])("the row subject of %j is %j", (title, subject) => {
  expect(titleSubject(title)).toBe(subject);
});

it("explains an empty list", () => {
  expect(emptyListText(true)).toBe("History cleared. New events will appear here.");
  expect(emptyListText(false)).toBe("No events match the current filters.");
});
