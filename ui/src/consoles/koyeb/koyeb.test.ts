import { describe, expect, it } from "vitest";
import type { KoyebDeployment, KoyebState } from "../../providers/koyeb/client";
import { koyebDeploymentState } from "../../providers/koyeb/client";
import { chipLabel, deploymentTagLook, filterDeployments, koyebDuration, koyebFigures, overviewBadge, serviceLook, shownRegions } from "./koyeb";

const T0 = "2026-12-15T10:00:00.000Z";
const at = (seconds: number) => new Date(Date.parse(T0) + seconds * 1000).toISOString();

describe("koyebDuration", () => {
  it.each([
    [undefined, "—"],
    [0.4, "0s"],
    [42, "42s"],
    [125, "2m 5s"],
    [3599, "59m 59s"],
    [3725, "1h 2m"],
    [108_000, "30h 0m"],
    [-5, "—"],
  ])("%s seconds read %s", (seconds, text) => {
    expect(koyebDuration({ created_at: T0, ended_at: seconds === undefined ? undefined : at(seconds) })).toBe(text);
  });
});

describe("status looks", () => {
  it.each<[KoyebState, string, boolean]>([
    ["HEALTHY", "HEALTHY", false],
    ["DEGRADED", "DEGRADED", true],
    ["PROVISIONING", "PROVISIONING", true],
    ["CANCELED", "STOPPED", false],
    ["OTHER", "STOPPED", false],
  ])("a %s service pill reads %s (pulses: %s)", (state, label, pulses) => {
    expect(serviceLook(state)).toMatchObject({ label, pulses });
  });

  it("keeps a deployment's own word when its state has no look", () => {
    expect(deploymentTagLook({ state: "CANCELED", status: "CANCELING" })).toMatchObject({ label: "CANCELING", color: "var(--text-faint)" });
    expect(deploymentTagLook({ state: "ERROR", status: "ERRORING" }).label).toBe("ERROR");
  });
});

describe("shownRegions", () => {
  it.each([
    [undefined, []],
    [[], []],
    [["sin"], ["sin"]],
    [["was", "fra", "sin"], ["was", "fra"]],
  ])("%j shows %j", (regions, shown) => {
    expect(shownRegions(regions)).toEqual(shown);
  });
});

const deployment = (id: string, status: string, service_id: string, message?: string, branch?: string): KoyebDeployment => ({
  id,
  service_id,
  status,
  state: koyebDeploymentState(status),
  created_at: T0,
  metadata: { git: { message, branch } },
});

describe("filterDeployments", () => {
  const list = [
    deployment("d1", "HEALTHY", "s1", "Fix login", "main"),
    deployment("d2", "STARTING", "s2", "Add cache", "feature/Cache"),
    deployment("d3", "ERROR", "s1"),
    deployment("d4", "CANCELING", "s2", "Speed up"),
  ];
  const names: Record<string, string> = { s1: "api", s2: "worker" };
  const ids = (search: string, chip: Parameters<typeof filterDeployments>[3]) =>
    filterDeployments(list, (id) => names[id], search, chip).map((d) => d.id);

  it.each<[string, Parameters<typeof filterDeployments>[3], string[]]>([
    ["", "all", ["d1", "d2", "d3", "d4"]],
    ["  ", "all", ["d1", "d2", "d3", "d4"]],
    ["API", "all", ["d1", "d3"]],
    ["cache", "all", ["d2"]],
    ["login", "all", ["d1"]],
    ["", "PROVISIONING", ["d2"]],
    ["", "CANCELED", ["d4"]],
    ["worker", "CANCELED", ["d4"]],
    ["api", "HEALTHY", ["d1"]],
  ])("search %j with chip %s keeps %j", (search, chip, kept) => {
    expect(ids(search, chip)).toEqual(kept);
  });

  it("labels the chips with one capital", () => {
    expect(["all", "HEALTHY", "PROVISIONING"].map((c) => chipLabel(c as never))).toEqual(["All", "Healthy", "Provisioning"]);
  });
});

describe("koyebFigures", () => {
  it("counts states and types in order of first appearance, and picks the badge", () => {
    const figures = koyebFigures([
      { state: "HEALTHY", type: "WEB" },
      { state: "UNHEALTHY", type: "WORKER" },
      { state: "PENDING" },
      { state: "STOPPED", type: "WEB" },
    ]);
    expect(figures).toEqual({ total: 4, healthy: 1, degraded: 1, stopped: 1, provisioning: 1, types: [["WEB", 2], ["WORKER", 1], ["", 1]] });
    expect(overviewBadge(figures)).toEqual({ text: "1 Degraded", tone: "degraded" });
    expect(overviewBadge({ ...figures, degraded: 0 })).toEqual({ text: "Provisioning", tone: "provisioning" });
    expect(overviewBadge({ ...figures, degraded: 0, provisioning: 0 })).toEqual({ text: "Healthy", tone: "healthy" });
  });
});
