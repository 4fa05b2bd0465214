import { describe, expect, it } from "vitest";
import { todaysDeployments } from "../../consoles/vercel/overview";
import { DAY_MS } from "../../providers/dashboard";
import { koyebCard, koyebCardSummary, summarizeKoyeb } from "../../providers/koyeb/summary";
import { renderCard, renderCardSummary, summarizeRender } from "../../providers/render/summary";
import { resendCard, resendCardSummary, summarizeResend } from "../../providers/resend/summary";
import { summarizeVercel, vercelCard, vercelCardSummary } from "../../providers/vercel/summary";
import { barPercents, dayBarColor, trafficBarsText } from "./cards";
import { alertBanner, totalOf, trafficHistogram, type SummaryOf } from "./summaries";

// Mid-afternoon local time, so "today" has room on both sides.
const NOW = new Date(2024, 4, 10, 15, 0, 0).getTime();
const HOUR = 3_600_000;
const dep = (hoursAgo: number, readyState = "READY", name = "web") => ({
  name,
  createdAt: NOW - hoursAgo * HOUR,
  readyState,
});
const svc = (id: string, suspended = "not_suspended") => ({ id, suspended });
const email = (hoursAgo: number, last_event = "delivered") => ({
  created_at: new Date(NOW - hoursAgo * HOUR).toISOString(),
  last_event,
});

/** The four cards of a dashboard, each from its own provider's data. */
function dashboard({ deployments = [dep(1)], services = [svc("a")], failed = [] as string[], emails = [email(1)], koyeb = ["HEALTHY"] } = {}): SummaryOf[] {
  return [
    { provider: "vercel", summary: vercelCardSummary(deployments, true, NOW) },
    { provider: "render", summary: renderCardSummary(summarizeRender(services, new Set(failed), true), true) },
    { provider: "resend", summary: resendCardSummary(emails, true, NOW) },
    { provider: "koyeb", summary: koyebCardSummary(koyeb.map((status) => ({ status })), true) },
  ];
}

describe("the banner", () => {
  const bounced = [email(1, "bounced"), email(2)];
  it.each<[string, Parameters<typeof dashboard>[0], string | null, string | null]>([
    ["nothing wrong", {}, null, null],
    ["a high bounce rate alone", { emails: bounced }, "Resend: Bounce rate elevado (50.0%)", "resend"],
    ["a failed Vercel deployment over the bounce rate", { emails: bounced, deployments: [dep(1, "ERROR")] }, "Vercel: Deployment fallido detectado", "vercel"],
    [
      "a failed Render deploy over Vercel's failure",
      { emails: bounced, deployments: [dep(1, "ERROR")], services: [svc("a"), svc("b")], failed: ["b"] },
      "Render: 1 deploy(s) fallido(s)",
      "render",
    ],
    [
      "a suspension over everything",
      { emails: bounced, deployments: [dep(1, "ERROR")], services: [svc("a", "suspended"), svc("b")], failed: ["b"] },
      "Render: 1 servicio(s) suspendido(s)",
      "render",
    ],
  ])("%s", (_label, data, message, target) => {
    const banner = alertBanner(dashboard(data));
    expect(banner?.message ?? null).toBe(message);
    expect(banner?.target ?? null).toBe(target);
  });
});

it("counts today's deployments as the Vercel console does, from local midnight", () => {
  const list = [dep(-2), dep(1), dep(14.99), dep(15.01), dep(20)].map((d, i) => ({ ...d, uid: `d${i}`, url: "" }));
  expect(summarizeVercel(list, true, NOW).count).toBe(todaysDeployments(list, NOW).length);
  expect(summarizeVercel(list, true, NOW).count).toBe(3);
});

describe("the traffic panel", () => {
  it("is six zeros with nothing fetched", () => {
    expect(trafficHistogram(dashboard({ deployments: [], emails: [] }), NOW)).toEqual([0, 0, 0, 0, 0, 0]);
  });

  it("buckets deployments and e-mails together by day, skipping the future", () => {
    const cards = dashboard({ deployments: [dep(1), dep(-2), dep(6 * 24)], emails: [email(2), email(DAY_MS / HOUR + 1)] });
    expect(trafficHistogram(cards, NOW)).toEqual([0, 0, 0, 0, 1, 2]);
  });

  it("adds each total of the cards that count in it, and reads one over a card that never loaded as unknown", () => {
    const cards = dashboard({ deployments: [dep(1), dep(2)], services: [svc("a"), svc("b", "suspended")], koyeb: ["HEALTHY", "ERROR", "HEALTHY"] });
    expect([totalOf(cards, "activeDeployments", []), totalOf(cards, "services", []), totalOf(cards, "emailsToday", [])]).toEqual([3, 5, 1]);
    expect([totalOf(cards, "activeDeployments", ["koyeb"]), totalOf(cards, "services", ["koyeb"]), totalOf(cards, "emailsToday", ["koyeb"])]).toEqual([
      3,
      "—",
      1,
    ]);
  });
});

describe("not configured", () => {
  it("every card asks for its token in neutral colours: nothing failed", () => {
    const cards = [
      vercelCard(summarizeVercel([dep(1)], false, NOW), false, NOW),
      renderCard(summarizeRender([svc("a")], new Set(["a"]), false), false),
      resendCard(summarizeResend([email(1)], false, NOW), false),
      koyebCard(summarizeKoyeb([{ status: "HEALTHY" }], false), false),
    ];
    expect(cards.map((c) => [c.statusLabel, c.headline, c.inError])).toEqual(
      new Array(4).fill(["Not configured", "Connect in Settings", false]),
    );
    expect(cards.map((c) => c.line)).toEqual([
      "Add your Vercel API token to get started.",
      "Add your Render API key to get started.",
      "Add your Resend API key to get started.",
      "Add your Koyeb API token to get started.",
    ]);
  });
});


describe("the dashboard's charts", () => {
  it("draws bars as shares of the tallest and reads the traffic counts themselves", () => {
    expect(barPercents([0, 0, 0, 0, 0, 0, 1, 2])).toEqual([0, 0, 0, 0, 0, 0, 50, 100]);
    expect(barPercents([0, 0])).toEqual([0, 0]);
    expect(trafficBarsText([3, 0, 0, 0, 0, 1])).toMatch(/^Deployments y emails por día: hace 5 días 3, .*, hoy 1$/);
  });

  it("fades a card's older day bars and draws the newest in the accent", () => {
    const faded = (percent: number) => `color-mix(in srgb, var(--ok) ${percent}%, transparent)`;
    expect([0, 4, 7].map((i) => dayBarColor("var(--ok)", i, 8))).toEqual([faded(8), faded(20), "var(--ok)"]);
  });
});
