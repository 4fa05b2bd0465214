import { describe, expect, it } from "vitest";
import type { KoyebDeployment } from "../../providers/koyeb/client";
import type { RenderDeploy } from "../../providers/render/client";
import type { VercelDeployment } from "../../providers/vercel/client";
import { durationText } from "./DeployFigures";
import { changeFailureRate, DAY_MS, deployFigures, median, mergeOutcomes, restoreTimes, type Outcome, type OutcomeState } from "./deployFigures";
import { koyebOutcomes, renderOutcomes, vercelOutcomes } from "./deployOutcomes";

const MIN = 60_000;
let next = 0;
/** A deploy created at `at` minutes; a ready one is up `up` minutes later. */
const d = (state: OutcomeState, at: number, up?: number): Outcome => ({
  id: `d${next++}`,
  state,
  createdAt: at * MIN,
  ...(up === undefined ? {} : { readyAt: (at + up) * MIN }),
});

describe("change failure rate", () => {
  it.each([
    ["no deploys", [], null],
    ["only deploys on their way", [d("pending", 1)], null],
    ["one failure in four", [d("ready", 1), d("failed", 2), d("ready", 3), d("ready", 4)], 0.25],
    ["a pending one counts for neither side", [d("failed", 1), d("ready", 2), d("pending", 3)], 0.5],
    ["a cancelled one is a change that did not fail", [d("failed", 1), d("canceled", 2)], 0.5],
    ["every one failed", [d("failed", 1), d("failed", 2)], 1],
  ])("%s", (_label, outcomes, rate) => {
    expect(changeFailureRate(outcomes)).toBe(rate);
  });
});

describe("time to restore", () => {
  it.each([
    ["a failure put right by the next ready deploy, timed to when it was up", [d("failed", 0), d("ready", 10, 5)], [15]],
    ["a ready deploy with no ready time counts from its creation", [d("failed", 0), d("ready", 10)], [10]],
    ["a run of failures is one outage, from its first", [d("failed", 0), d("failed", 5), d("ready", 20, 0)], [20]],
    ["cancelled and pending deploys between do not restore", [d("failed", 0), d("canceled", 3), d("pending", 4), d("ready", 8, 2)], [10]],
    ["a failure not yet put right has no time", [d("ready", 0), d("failed", 5)], []],
    ["two outages", [d("failed", 0), d("ready", 4, 0), d("failed", 10), d("ready", 20, 0)], [4, 10]],
    ["the order they were listed in does not matter", [d("ready", 10, 0), d("failed", 0)], [10]],
  ])("%s", (_label, outcomes, minutes) => {
    expect(restoreTimes(outcomes)).toEqual(minutes.map((m) => m * MIN));
  });

  it.each([
    [[], null],
    [[5], 5],
    [[9, 1, 5], 5],
    [[1, 2, 3, 10], 2.5],
  ])("the median of %j is %s", (values, middle) => {
    expect(median(values)).toBe(middle);
  });
});

describe("the figures over a span", () => {
  const now = 100 * DAY_MS;
  const daysAgo = (days: number, state: OutcomeState, up?: number) => d(state, (now - days * DAY_MS) / MIN, up);

  it("counts only the span's deploys, a day each, oldest first", () => {
    const outcomes = [daysAgo(0.5, "ready"), daysAgo(1.5, "failed"), daysAgo(1.2, "ready", 30), daysAgo(6.9, "ready"), daysAgo(7, "ready"), daysAgo(40, "failed")];
    const week = deployFigures(outcomes, now, 7);
    expect(week.deploysPerDay).toBeCloseTo(4 / 7);
    expect(week.changeFailureRate).toBe(0.25);
    expect(week.timeToRestoreMs).toBe(0.3 * DAY_MS + 30 * MIN);
    expect(week.days).toHaveLength(7);
    expect(week.days.slice(-2)).toEqual([
      { total: 2, failed: 1 },
      { total: 1, failed: 0 },
    ]);
    expect(week.days[0]).toEqual({ total: 1, failed: 0 });
    expect(deployFigures(outcomes, now, 90).changeFailureRate).toBe(2 / 6);
  });

  it("has nothing to tell of an empty span", () => {
    expect(deployFigures([daysAgo(50, "failed")], now, 30)).toMatchObject({ deploysPerDay: 0, changeFailureRate: null, timeToRestoreMs: null });
  });
});

it("takes a deploy's newest word from the loaded list, and the stored ones it no longer holds", () => {
  const stored = [{ id: "a", state: "pending", createdAt: 1 }, { id: "b", state: "failed", createdAt: 2 }] satisfies Outcome[];
  const loaded = [{ id: "a", state: "ready", createdAt: 1, readyAt: 3 }] satisfies Outcome[];
  expect(mergeOutcomes(stored, loaded)).toEqual([loaded[0], stored[1]]);
});

describe("each provider's deployments in common words", () => {
  it.each([
    ["READY", "ready"],
    ["ERROR", "failed"],
    ["CANCELED", "canceled"],
    ["BUILDING", "pending"],
    ["QUEUED", "pending"],
  ])("a Vercel deployment %s is %s", (readyState, state) => {
    const [outcome] = vercelOutcomes([{ uid: "u", createdAt: 10, readyAt: 20, readyState } as VercelDeployment]);
    expect(outcome).toEqual({ id: "u", state, createdAt: 10, ...(state === "ready" ? { readyAt: 20 } : {}) });
  });

  it.each([
    ["live", "ready"],
    ["deactivated", "ready"],
    ["deploy_failed", "failed"],
    ["canceled", "canceled"],
    ["building", "pending"],
    ["other", "pending"],
  ] as const)("a Render deploy %s is %s", (renderState, state) => {
    const deploy = { id: "r", state: renderState, createdAt: "2026-01-01T00:00:00Z", finishedAt: "2026-01-01T00:02:00Z" } as RenderDeploy;
    expect(renderOutcomes([deploy])[0]?.state).toBe(state);
  });

  it.each([
    ["HEALTHY", "ready", Date.parse("2026-01-01T00:03:00Z")],
    ["STOPPED", "ready", undefined],
    ["ERROR", "failed", undefined],
    ["UNHEALTHY", "failed", undefined],
    ["CANCELED", "canceled", undefined],
    ["PROVISIONING", "pending", undefined],
  ] as const)("a Koyeb deployment %s is %s (up at %s)", (koyebState, state, readyAt) => {
    const deployment = { id: "k", state: koyebState, created_at: "2026-01-01T00:00:00Z", ended_at: "2026-01-01T00:03:00Z" } as KoyebDeployment;
    expect(koyebOutcomes([deployment])[0]).toEqual({ id: "k", state, createdAt: Date.parse("2026-01-01T00:00:00Z"), ...(readyAt ? { readyAt } : {}) });
  });

  it("leaves out a deployment with no creation time", () => {
    expect(renderOutcomes([{ id: "r", state: "live" } as RenderDeploy])).toEqual([]);
    expect(koyebOutcomes([{ id: "k", state: "HEALTHY", created_at: "" } as KoyebDeployment])).toEqual([]);
  });
});

it.each([
  [null, "—"],
  [12 * MIN, "12 min"],
  [90 * MIN, "1.5 h"],
  [72 * 60 * MIN, "3.0 d"],
])("a restore of %s ms reads %s", (ms, text) => {
  expect(durationText(ms)).toBe(text);
});
