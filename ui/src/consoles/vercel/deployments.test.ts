import { describe, expect, it } from "vitest";
import type { VercelDeployment } from "../../providers/vercel/client";
import {
  filterActive,
  filterDeployments,
  isBuilding,
  rowEntrance,
  stateColor,
  stateLook,
  statusChipLabel,
  targetChipLabel,
  targetChoices,
  type DeploymentFilter,
} from "./deployments";

const d = (uid: string, readyState: string, target: string | null, extra: Partial<VercelDeployment> = {}): VercelDeployment => ({
  uid,
  name: `site-${uid}`,
  url: `site-${uid}.example.app`,
  createdAt: 0,
  readyState,
  target,
  ...extra,
});

const list = [
  d("a", "READY", "production", { meta: { githubCommitRef: "main", githubCommitMessage: "Fix Checkout" } }),
  d("b", "ERROR", null, { meta: { githubCommitRef: "feature/login" } }),
  d("c", "BUILDING", "preview"),
  d("d", "QUEUED", "staging"),
  d("e", "READY", "preview", { name: "docs" }),
  d("f", "INITIALIZING", "preview"),
];

describe("deployment filters", () => {
  it.each<[string, Partial<DeploymentFilter>, string[]]>([
    ["nothing chosen", {}, ["a", "b", "c", "d", "e", "f"]],
    ["search in the commit message, any case", { search: "checkout" }, ["a"]],
    ["search in the branch", { search: "LOGIN" }, ["b"]],
    ["search in the url", { search: "site-c.example" }, ["c"]],
    ["a blank search keeps all", { search: "   " }, ["a", "b", "c", "d", "e", "f"]],
    ["status", { status: "READY" }, ["a", "e"]],
    ["target", { target: "preview" }, ["c", "e", "f"]],
    ["building, which takes in a build still initializing", { status: "BUILDING" }, ["c", "f"]],
    ["queued, which is not building yet", { status: "QUEUED" }, ["d"]],
    ["all three together", { search: "site", status: "READY", target: "preview" }, ["e"]],
    ["a status no row has", { status: "CANCELED" }, []],
  ])("%s", (_, chosen, uids) => {
    const filter = { search: "", status: "all" as const, target: "all", ...chosen };
    expect(filterDeployments(list, filter).map((x) => x.uid)).toEqual(uids);
  });

  it("says when a filter is active", () => {
    expect(filterActive({ search: "", status: "all", target: "all" })).toBe(false);
    expect(filterActive({ search: " ", status: "all", target: "all" })).toBe(true);
    expect(filterActive({ search: "", status: "ERROR", target: "all" })).toBe(true);
  });

  it("offers all and the first two targets in order of appearance", () => {
    expect(targetChoices(list)).toEqual(["all", "production", "preview"]);
    expect(targetChoices([])).toEqual(["all"]);
    expect(["all", "production"].map(targetChipLabel)).toEqual(["All targets", "Production"]);
    expect(["all", "READY", "CANCELED"].map((s) => statusChipLabel(s as "all"))).toEqual(["All", "Ready", "Canceled"]);
  });

  // Every state the provider documents for the list (BLOCKED came with v7), and ones it does not.
  it.each([
    ["READY", "READY", "ready", "var(--ok)", "redeploy", false],
    ["BUILDING", "BUILDING", "building", "var(--warn)", "cancel", true],
    ["INITIALIZING", "INITIALIZING", "initializing", "var(--warn)", "cancel", true],
    ["QUEUED", "QUEUED", "queued", "var(--warn)", "cancel", false],
    ["ERROR", "ERROR", "error", "var(--error)", "redeploy", false],
    ["BLOCKED", "BLOCKED", "blocked", "var(--error)", null, false],
    ["CANCELED", "CANCELED", "canceled", "var(--idle)", null, false],
    ["DELETED", "DELETED", "deleted", "var(--idle)", null, false],
    ["ARCHIVED", "ARCHIVED", "unknown", "var(--idle)", null, false],
    ["", "UNKNOWN", "unknown", "var(--idle)", null, false],
  ])("%j is labelled %s, looks %s with a %s dot, offers %s, counts as building: %s", (state, label, key, color, action, building) => {
    expect(stateLook(state)).toEqual({ label, key, color, action });
    expect(isBuilding(state)).toBe(building);
    expect(stateColor(state)).toBe(color);
  });

  it.each([
    [0, { animationDelay: "0s" }],
    [19, { animationDelay: "0.38s" }],
    [20, { animation: "none" }],
    [999, { animation: "none" }],
  ])("a row appearing at %i fades in as %o, the same style each time so its row is not drawn again", (index, style) => {
    expect(rowEntrance(index)).toEqual(style);
    expect(rowEntrance(index)).toBe(rowEntrance(index));
  });
});
