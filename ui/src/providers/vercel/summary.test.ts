import { describe, expect, it } from "vitest";
import { summarizeVercel, vercelBarsText, vercelCard, vercelCardSummary } from "./summary";

// Mid-afternoon local time, so "today" has room on both sides.
const NOW = new Date(2024, 4, 10, 15, 0, 0).getTime();
const HOUR = 3_600_000;
const dep = (hoursAgo: number, readyState = "READY", name = "web") => ({
  name,
  createdAt: NOW - hoursAgo * HOUR,
  readyState,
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

  it("counts an old failure in the bars but raises no banner for it", () => {
    const s = summarizeVercel([dep(1), dep(2), dep(25, "ERROR")], true, NOW);
    expect(s.perDay).toEqual([0, 0, 0, 0, 0, 0, 1, 2]);
    expect(vercelCardSummary([dep(1), dep(2), dep(25, "ERROR")], true, NOW).banner).toBeNull();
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

  it("reads its bars as the counts themselves, and shows none without a token", () => {
    const perDay = [0, 0, 0, 0, 0, 0, 1, 2];
    expect(vercelBarsText(perDay)).toBe(
      "Deployments por día: hace 7 días 0, hace 6 días 0, hace 5 días 0, hace 4 días 0, hace 3 días 0, hace 2 días 0, ayer 1, hoy 2",
    );
    expect(vercelCardSummary([dep(1), dep(2), dep(25)], true, NOW).picture).toEqual({ kind: "days", perDay, label: vercelBarsText(perDay) });
    expect(summarizeVercel([dep(1)], false, NOW).perDay).toEqual(new Array(8).fill(0));
    expect(vercelCardSummary([dep(1)], false, NOW).picture).toBeUndefined();
  });
});
