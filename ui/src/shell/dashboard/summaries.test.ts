import { describe, expect, it } from "vitest";
import { todaysDeployments } from "../../consoles/vercel/overview";
import {
  barPercents,
  koyebCard,
  renderBarPercent,
  renderBarText,
  renderCard,
  resendCard,
  trafficBarsText,
  vercelBarColor,
  vercelBarsText,
  vercelCard,
} from "./cards";
import {
  DAY_MS,
  alertBanner,
  summarizeKoyeb,
  summarizeRender,
  summarizeResend,
  summarizeVercel,
  trafficHistogram,
} from "./summaries";

// Mid-afternoon local time, so "today" has room on both sides.
const NOW = new Date(2024, 4, 10, 15, 0, 0).getTime();
const HOUR = 3_600_000;
const dep = (hoursAgo: number, readyState = "READY", name = "web") => ({
  name,
  createdAt: NOW - hoursAgo * HOUR,
  readyState,
});
const svc = (id: string, suspended = "not_suspended") => ({ id, suspended });
const NONE_FAILED: ReadonlySet<string> = new Set();
const email = (hoursAgo: number, last_event = "delivered") => ({
  created_at: new Date(NOW - hoursAgo * HOUR).toISOString(),
  last_event,
});

describe("Vercel summary", () => {
  it.each([
    ["all ready", [dep(1), dep(2)], "ok", 2],
    ["a recent failure", [dep(1), dep(3, "ERROR")], "error", 2],
    ["a recent build", [dep(1, "BUILDING"), dep(2)], "warn", 2],
    ["a build initialising", [dep(1, "INITIALIZING"), dep(2)], "warn", 2],
    ["a failure 25 hours ago", [dep(1), dep(25, "ERROR")], "ok", 1],
    // 16 hours before 15:00 is yesterday: not today's, though recent enough to be news.
    ["a failure late yesterday", [dep(1), dep(16, "ERROR")], "error", 1],
    ["one dated later today", [dep(-2)], "ok", 1],
    ["nothing fetched", [], "ok", 0],
  ])("%s", (_label, deployments, status, count) => {
    const s = summarizeVercel(deployments, true, NOW);
    expect(s.status).toBe(status);
    expect(s.count).toBe(count);
  });

  it("counts today's deployments as the Vercel console does, from local midnight", () => {
    const list = [dep(-2), dep(1), dep(14.99), dep(15.01), dep(20)].map((d, i) => ({ ...d, uid: `d${i}`, url: "" }));
    expect(summarizeVercel(list, true, NOW).count).toBe(todaysDeployments(list, NOW).length);
    expect(summarizeVercel(list, true, NOW).count).toBe(3);
  });

  it("counts an old failure in the bars but raises no banner for it", () => {
    const s = summarizeVercel([dep(1), dep(2), dep(25, "ERROR")], true, NOW);
    expect(s.perDay).toEqual([0, 0, 0, 0, 0, 0, 1, 2]);
    expect(alertBanner(summarizeRender([], NONE_FAILED, true), s, summarizeResend([], true, NOW))).toBeNull();
  });

  it("skips future and eight-day-old deployments in the bars", () => {
    const s = summarizeVercel([dep(-1), dep(8 * 24), dep(7 * 24 + 1)], true, NOW);
    expect(s.perDay).toEqual([1, 0, 0, 0, 0, 0, 0, 0]);
  });

  it("reads the latest as the first of the list and names it on the card", () => {
    const s = summarizeVercel([dep(0.5, "READY", "shop"), dep(0.1, "READY", "blog")], true, NOW);
    expect(vercelCard(s, true, NOW)).toEqual({
      statusLabel: "Healthy",
      headline: "2 deployments hoy",
      line: "Último: shop · hace 30m",
      inError: false,
    });
    expect(vercelCard(summarizeVercel([], true, NOW), true, NOW).line).toBe("Sin deployments recientes");
  });
});

describe("Render summary", () => {
  it("one of two services suspended: banner, card and red half bar", () => {
    const s = summarizeRender([svc("a", "suspended"), svc("b")], NONE_FAILED, true);
    expect(s).toEqual({ active: 1, suspended: 1, failed: 0, total: 2, status: "error" });
    expect(renderCard(s, true)).toEqual({
      statusLabel: "Suspended",
      headline: "1 / 2 activos",
      line: "1 servicio(s) suspendido(s) por cuota",
      inError: true,
    });
    expect(renderBarPercent(s)).toBe(50);
    expect(alertBanner(s, summarizeVercel([], true, NOW), summarizeResend([], true, NOW))?.message).toBe(
      "Render: 1 servicio(s) suspendido(s)",
    );
  });

  it.each<[string, string[], string[], string, string, string, number | null]>([
    ["no services", [], [], "idle", "Live", "Todos los servicios operando correctamente", null],
    ["two live", ["a", "b"], [], "ok", "Live", "Todos los servicios operando correctamente", 100],
    ["one whose newest deploy failed", ["a", "b"], ["b"], "error", "Failed", "1 servicio(s) con el último deploy fallido", 50],
    ["one failed and one suspended", ["a", "b", "c:suspended"], ["a"], "error", "Failed", "1 servicio(s) con el último deploy fallido · 1 servicio(s) suspendido(s) por cuota", 33],
  ])("%s", (_label, ids, failed, status, label, line, bar) => {
    const services = ids.map((id) => svc(id.split(":")[0], id.split(":")[1]));
    const s = summarizeRender(services, new Set(failed), true);
    expect(s.status).toBe(status);
    expect(renderCard(s, true)).toMatchObject({ statusLabel: label, line, inError: status === "error" });
    expect(renderBarPercent(s)).toBe(bar);
  });

  it("raises the failed deploy after a suspension and before Vercel's failure", () => {
    const vercel = summarizeVercel([dep(1, "ERROR")], true, NOW);
    const resend = summarizeResend([], true, NOW);
    const failed = summarizeRender([svc("a"), svc("b")], new Set(["b"]), true);
    expect(alertBanner(failed, vercel, resend)).toEqual({
      message: "Render: 1 deploy(s) fallido(s)",
      detail: "Revisa los logs del último deploy de cada servicio.",
      target: "render",
    });
    const suspendedToo = summarizeRender([svc("a", "suspended"), svc("b")], new Set(["b"]), true);
    expect(alertBanner(suspendedToo, vercel, resend)?.message).toBe("Render: 1 servicio(s) suspendido(s)");
  });
});

describe("Resend summary", () => {
  it("10 e-mails today with 1 bounce: warning, 90 credits and the Resend banner", () => {
    const emails = [email(1, "bounced"), ...Array.from({ length: 9 }, () => email(2))];
    const s = summarizeResend(emails, true, NOW);
    expect(s).toEqual({ sent: 10, bounceRate: 10, undelivered: 0, status: "warn" });
    expect(resendCard(s, true)).toEqual({
      statusLabel: "Warning",
      headline: "10 emails enviados",
      line: "Bounce rate: 10.0% · 90 créditos restantes",
      inError: false,
    });
    const none = summarizeRender([], NONE_FAILED, true);
    expect(alertBanner(none, summarizeVercel([], true, NOW), s)).toEqual({
      message: "Resend: Bounce rate elevado (10.0%)",
      detail: "El límite de Resend es 4%. Actúa antes de que suspendan el servicio.",
      target: "resend",
    });
    const suspended = summarizeRender([svc("a", "suspended")], NONE_FAILED, true);
    expect(alertBanner(suspended, summarizeVercel([dep(1, "ERROR")], true, NOW), s)?.target).toBe("render");
  });

  it("warns of mail that failed or was suppressed, though the figure stays the bounce rate", () => {
    const s = summarizeResend([email(1, "failed"), email(1, "suppressed"), email(2)], true, NOW);
    expect(s).toEqual({ sent: 3, bounceRate: 0, undelivered: 2, status: "warn" });
    expect(resendCard(s, true)).toMatchObject({ statusLabel: "Warning", line: "Sin rebotes detectados hoy · 2 sin entregar" });
  });

  it("never reports negative credits", () => {
    const emails = [email(1, "bounced"), ...Array.from({ length: 119 }, () => email(1))];
    expect(resendCard(summarizeResend(emails, true, NOW), true).line).toBe(
      "Bounce rate: 0.8% · 0 créditos restantes",
    );
  });

  it("counts only e-mails since local midnight", () => {
    const s = summarizeResend([email(1), email(16, "bounced"), email(-1)], true, NOW);
    expect(s.sent).toBe(2);
    expect(s.bounceRate).toBe(0);
    expect(resendCard(s, true).line).toBe("Sin rebotes detectados hoy");
  });
});

describe("Koyeb summary", () => {
  it.each([
    [["HEALTHY", "HEALTHY"], { healthy: 2, degraded: 0, total: 2, status: "ok" }, "Healthy"],
    [["HEALTHY", "DEGRADED", "UNHEALTHY"], { healthy: 1, degraded: 2, total: 3, status: "warn" }, "Warning"],
    [["ERROR", "ERROR"], { healthy: 0, degraded: 0, total: 2, status: "idle" }, "Unknown"],
  ])("%j", (statuses, summary, label) => {
    const s = summarizeKoyeb(
      statuses.map((status) => ({ status })),
      true,
    );
    expect(s).toEqual(summary);
    expect(koyebCard(s, true).statusLabel).toBe(label);
  });
});

describe("not configured", () => {
  it("every card asks for its token and is in error", () => {
    const cards = [
      vercelCard(summarizeVercel([dep(1)], false, NOW), false, NOW),
      renderCard(summarizeRender([svc("a")], new Set(["a"]), false), false),
      resendCard(summarizeResend([email(1)], false, NOW), false),
      koyebCard(summarizeKoyeb([{ status: "HEALTHY" }], false), false),
    ];
    expect(cards.map((c) => [c.statusLabel, c.headline, c.inError])).toEqual(
      new Array(4).fill(["Not configured", "Connect in Settings", true]),
    );
    expect(cards.map((c) => c.line)).toEqual([
      "Add your Vercel API token to get started.",
      "Add your Render API key to get started.",
      "Add your Resend API key to get started.",
      "Add your Koyeb API token to get started.",
    ]);
    expect(summarizeVercel([dep(1)], false, NOW).perDay).toEqual(new Array(8).fill(0));
  });
});

describe("traffic histogram", () => {
  it("is six zeros with nothing fetched", () => {
    expect(trafficHistogram([], [], NOW)).toEqual([0, 0, 0, 0, 0, 0]);
  });

  it("buckets deployments and e-mails together by day, skipping the future", () => {
    const bars = trafficHistogram([dep(1), dep(-2), dep(6 * 24)], [email(2), email(DAY_MS / HOUR + 1)], NOW);
    expect(bars).toEqual([0, 0, 0, 0, 1, 2]);
  });
});

describe("the dashboard's charts in words", () => {
  it("draws bars as shares of the tallest and reads the counts themselves", () => {
    const perDay = [0, 0, 0, 0, 0, 0, 1, 2];
    expect(barPercents(perDay)).toEqual([0, 0, 0, 0, 0, 0, 50, 100]);
    expect(barPercents([0, 0])).toEqual([0, 0]);
    expect(vercelBarsText(perDay)).toBe(
      "Deployments por día: hace 7 días 0, hace 6 días 0, hace 5 días 0, hace 4 días 0, hace 3 días 0, hace 2 días 0, ayer 1, hoy 2",
    );
    expect(trafficBarsText([3, 0, 0, 0, 0, 1])).toMatch(/^Deployments y emails por día: hace 5 días 3, .*, hoy 1$/);
  });

  it("reads the Render bar as active of all services", () => {
    expect(renderBarText(summarizeRender([svc("a"), svc("b"), svc("c", "suspended")], NONE_FAILED, true))).toBe("2 de 3 servicios activos");
  });
});

it("fades older Vercel bars and draws the newest in the accent", () => {
  expect([0, 4, 7].map((i) => vercelBarColor("#4ae176", i, 8))).toEqual(["#4ae17614", "#4ae17632", "#4ae176"]);
});
