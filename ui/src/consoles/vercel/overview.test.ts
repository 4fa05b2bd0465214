import { describe, expect, it } from "vitest";
import type { VercelDeployment } from "../../providers/vercel/client";
import {
  averageBuildText,
  barHeights,
  lastSixHoursCount,
  perProject,
  perProjectBarWidth,
  recentActivityLine,
  stateCounts,
  todayHistogram,
  todaysDeployments,
} from "./overview";

const H = 3600_000;
// 18:30 local time, so six hours back stays inside the day.
const NOW = new Date(2025, 4, 14, 18, 30).getTime();

function dep(name: string, ageHours: number, readyState = "READY", build?: [number, number]): VercelDeployment {
  const createdAt = NOW - ageHours * H;
  return { uid: `${name}-${ageHours}`, name, url: "", createdAt, readyState, buildingAt: build?.[0], readyAt: build?.[1] };
}

describe("overview figures", () => {
  const list = [
    dep("web", 0.2, "BUILDING"),
    dep("web", 1.5),
    dep("api", 5.99, "ERROR"),
    dep("web", 6.5),
    dep("docs", 17),
    dep("api", 19, "ERROR"), // yesterday, 23:30
    dep("docs", -0.5, "QUEUED"), // dated in the future
  ];

  it("counts today from local midnight and states over every loaded deployment", () => {
    expect(todaysDeployments(list, NOW).map((d) => d.uid)).toEqual(["web-0.2", "web-1.5", "api-5.99", "web-6.5", "docs-17", "docs--0.5"]);
    expect(stateCounts(list)).toEqual({ errors: 2, building: 1, ready: 3 });
  });

  it("counts a build still initializing as building, and a queued or blocked one as neither", () => {
    const states = ["INITIALIZING", "BUILDING", "QUEUED", "BLOCKED", "DELETED"].map((state, i) => dep("web", i, state));
    expect(stateCounts(states)).toEqual({ errors: 0, building: 2, ready: 0 });
  });

  it("puts today's deployments into hourly bars, the oldest bar gathering six hours and more", () => {
    expect(todayHistogram(todaysDeployments(list, NOW), NOW)).toEqual([2, 1, 0, 0, 0, 1, 1]);
    expect(barHeights([2, 1, 0, 0, 0, 1, 1])).toEqual([100, 50, 10, 10, 10, 50, 50]);
    expect(barHeights([0, 0, 0, 0, 0, 0, 0])).toEqual([10, 10, 10, 10, 10, 10, 10]);
  });

  it("counts the last six hours under the bars", () => {
    expect(lastSixHoursCount(list, NOW)).toBe(3);
    expect([0, 1, 2].map(recentActivityLine)).toEqual([
      "0 deploys in the last 6 hours",
      "1 deploy in the last 6 hours",
      "2 deploys in the last 6 hours",
    ]);
  });

  it.each([
    ["one build of 59.6 s", [dep("a", 1, "READY", [1000, 60_600])], "60s"],
    ["one of 3 725 s", [dep("a", 1, "READY", [1000, 3_726_000])], "1h 2m"],
    ["the mean of two", [dep("a", 1, "READY", [0 + 1, 60_001]), dep("b", 2, "READY", [1, 120_001])], "1m 30s"],
    [
      "only READY builds with both ends and a span",
      [dep("a", 1, "ERROR", [1, 900_001]), dep("b", 1, "READY", [5, 5]), dep("c", 1, "READY"), dep("d", 1, "READY", [1, 42_001])],
      "42s",
    ],
    ["none at all", [dep("a", 1, "BUILDING")], "—"],
  ])("averages build time: %s", (_, deployments, text) => {
    expect(averageBuildText(deployments as VercelDeployment[])).toBe(text);
  });

  it("counts per project, most first, ties in order of first appearance, at most eight", () => {
    expect(perProject(list)).toEqual([
      { name: "web", count: 3 },
      { name: "api", count: 2 },
      { name: "docs", count: 2 },
    ]);
    const many = Array.from({ length: 10 }, (_, i) => dep(`p${i}`, 1));
    expect(perProject(many).map((p) => p.name)).toEqual(["p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"]);
    expect([perProjectBarWidth(5, 5), perProjectBarWidth(1, 20), perProjectBarWidth(3, 4)]).toEqual([100, 8, 75]);
  });
});
