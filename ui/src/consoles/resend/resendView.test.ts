import { describe, expect, it } from "vitest";
import type { ResendEmail } from "../../providers/resend/client";
import { activityBuckets, avatarInitials, byName, counted, EVENT_FILTERS, eventLook, filterLabel, keyPreview, todayFigures, visibleEmails } from "./resendView";

const NOW = new Date(2026, 0, 15, 14, 0, 0).getTime();
const MIN = 60_000;

const email = (minutesAgo: number, last_event: string, over: Partial<ResendEmail> = {}): ResendEmail => ({
  id: `e${minutesAgo}`,
  to: ["ana@example.com"],
  from: "Acme <hello@acme.dev>",
  subject: "Welcome",
  created_at: new Date(NOW - minutesAgo * MIN).toISOString(),
  last_event,
  ...over,
});

describe("the overview's figures", () => {
  it.each<[string, ResendEmail[], object]>([
    ["no e-mails", [], { sent: 0, bounceRate: 0, highBounce: false }],
    [
      "four today with one bounce",
      [email(10, "bounced"), email(20, "delivered"), email(30, "sent"), email(40, "opened"), email(15 * 60, "bounced")],
      { sent: 4, delivered: 2, opened: 1, bounced: 1, bounceRate: 25, highBounce: true },
    ],
    ["one bounce in fifty is not high", [email(1, "bounced"), ...Array.from({ length: 49 }, (_, i) => email(i + 2, "delivered"))], { bounceRate: 2, highBounce: false }],
    [
      "failed and suppressed mail: not delivered, though not bounced",
      [email(1, "failed"), email(2, "suppressed"), email(3, "bounced"), email(4, "delivery_delayed"), email(5, "queued"), email(6, "complained"), email(15 * 60, "failed")],
      { sent: 6, bounced: 1, notDelivered: 3, bounceRate: 100 / 6 },
    ],
  ])("%s", (_, emails, expected) => {
    expect(todayFigures(emails, NOW)).toMatchObject(expected);
  });

  it("puts 30 minutes ago in the last bucket, 9 hours ago in the first, and a skewed future in the last", () => {
    const { counts, heights } = activityBuckets(
      [email(30, "sent"), email(45, "sent"), email(9 * 60, "sent"), email(2 * 60 + 5, "sent"), email(-1, "sent"), email(0, "sent", { created_at: "" })],
      NOW,
    );
    expect(counts).toEqual([1, 0, 0, 0, 1, 0, 3]);
    expect(heights).toEqual([33, 0, 0, 0, 33, 0, 100]);
    expect(activityBuckets([], NOW).heights).toEqual([0, 0, 0, 0, 0, 0, 0]);
  });

  it.each([
    [1, "API key", "1 API key"],
    [2, "domain", "2 domains"],
    [0, "audience", "0 audiences"],
  ])("%i %s reads %s", (n, noun, text) => {
    expect(counted(n, noun)).toBe(text);
  });
});

describe("e-mail rows", () => {
  const list = [
    email(1, "bounced", { subject: "Invoice", to: ["billing@corp.io"] }),
    email(2, "delivered", { from: "news@acme.dev" }),
    email(3, "delivered", { to: ["x@y.z", "Boss@Corp.io"], subject: "" }),
  ];

  it.each<[string, "all" | "delivered" | "bounced", string[]]>([
    ["CORP", "all", ["e1", "e3"]],
    ["news@", "all", ["e2"]],
    ["invoice", "bounced", ["e1"]],
    ["  ", "delivered", ["e2", "e3"]],
    ["corp", "delivered", ["e3"]],
  ])("search %j with chip %s keeps %j", (search, filter, ids) => {
    expect(visibleEmails(list, search, filter).map((e) => e.id)).toEqual(ids);
  });

  it.each<[ResendEmail["to"], string]>([
    [["jo.smith@x.io"], "JO"],
    ["a@x.io", "A"],
    [[], ""],
  ])("the avatar of %j reads %j", (to, initials) => {
    expect(avatarInitials(to)).toBe(initials);
  });

  it("shows an unknown event as its own text in grey without an icon", () => {
    expect(eventLook("opened_twice")).toEqual({ label: "opened_twice", color: "var(--text-faint)", chip: "rgba(47,53,60,0.5)", avatar: "rgba(47,53,60,0.5)", icon: null });
    expect(eventLook("bounced").label).toBe("Bounced");
  });

  // Every last event the provider documents has a chip to filter by and a look of its own.
  it.each([
    ["bounced", "Bounced", "var(--error)"],
    ["canceled", "Canceled", "var(--text-faint)"],
    ["clicked", "Clicked", "var(--ok)"],
    ["complained", "Complained", "var(--warn)"],
    ["delivered", "Delivered", "var(--ok)"],
    ["delivery_delayed", "Delivery delayed", "var(--warn)"],
    ["failed", "Failed", "var(--error)"],
    ["opened", "Opened", "var(--info)"],
    ["queued", "Queued", "var(--text-faint)"],
    ["scheduled", "Scheduled", "var(--accent)"],
    ["sent", "Sent", "var(--info)"],
    ["suppressed", "Suppressed", "var(--error)"],
  ] as const)("%s has the chip %s in %s", (event, label, color) => {
    expect(EVENT_FILTERS).toContain(event);
    expect(filterLabel(event)).toBe(label);
    expect(eventLook(event)).toMatchObject({ label, color, icon: expect.any(String) });
    expect(visibleEmails([email(1, event), email(2, "opened_twice")], "", event).map((e) => e.last_event)).toEqual([event]);
  });
});

it("previews a key by its id's ends only and filters named lists", () => {
  expect(keyPreview({ id: "abcdefghijkl12345678wxyz" })).toBe("re_abcdefghijkl...wxyz");
  expect(byName([{ name: "Production" }, { name: "CI" }], "prod")).toEqual([{ name: "Production" }]);
});
