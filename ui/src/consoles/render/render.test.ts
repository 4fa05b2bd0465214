import { describe, expect, it } from "vitest";
import type { RenderDeploy, RenderDeployState, RenderService } from "../../providers/render/client";
import { afterClose, afterCreate, canCreate, INITIAL_FORM, newService, withType } from "./createForm";
import { deployStatusText, recentSettledDeploys, visibleDeploys } from "./deploys";
import { renderServiceCounts } from "../../providers/render/serviceState";
import { accountBadge, maskedValue, typeBreakdown, visibleServices } from "./services";

const service = (id: string, over: Partial<RenderService> = {}): RenderService => ({
  id,
  name: id,
  type: "web_service",
  suspended: "not_suspended",
  updatedAt: "",
  autoDeploy: "yes",
  serviceDetails: {},
  ...over,
});

const deploy = (id: string, state: RenderDeployState, over: Partial<RenderDeploy> = {}): RenderDeploy => ({
  id,
  state,
  status: state,
  serviceId: "srv-a",
  createdAt: "2026-01-01T10:00:00Z",
  ...over,
});

describe("the account badge", () => {
  it.each<[string, RenderService[], string[], string]>([
    ["one suspended of three", [service("a"), service("b"), service("c", { suspended: "suspended" })], [], "2 Active"],
    ["a failed service", [service("a"), service("b")], ["b"], "1 Failed"],
    ["nothing", [], [], "0 Active"],
  ])("with %s reads %s", (_, list, failed, text) => {
    expect(accountBadge(renderServiceCounts(list, new Set(failed))).text).toBe(text);
  });
});

describe("services tab search and type breakdown", () => {
  const list = [
    service("api", { serviceDetails: { url: "https://api.onrender.com" } }),
    service("mailer", { type: "background_worker" }),
    service("site", { type: "static_site" }),
    service("jobs", { type: "" }),
  ];

  it.each([
    ["worker", ["mailer"]],
    ["ONRENDER", ["api"]],
    ["   ", ["api", "mailer", "site", "jobs"]],
    ["nothing", []],
  ])("%j keeps %j", (search, names) => {
    expect(visibleServices(list, search).map((s) => s.name)).toEqual(names);
  });

  it("lists each type once in order of appearance with whole percents", () => {
    expect(typeBreakdown([...list, service("web2")])).toEqual([
      { type: "web_service", label: "Web Service", count: 2, percent: 40 },
      { type: "background_worker", label: "Background Worker", count: 1, percent: 20 },
      { type: "static_site", label: "Static Site", count: 1, percent: 20 },
      { type: "unknown", label: "Unknown", count: 1, percent: 20 },
    ]);
  });
});

describe("deploys", () => {
  const services = [service("srv-a", { name: "storefront" })];
  const deploys = [
    deploy("d1", "live", { createdAt: "2026-01-01T08:00:00Z", commit: { id: "abc1234ff", message: "Fix checkout" } }),
    deploy("d2", "deploy_failed", { status: "build_failed", createdAt: "2026-01-01T09:00:00Z" }),
    deploy("d3", "canceled", { createdAt: "2026-01-01T07:00:00Z", serviceId: "srv-zzzzzzzzz" }),
    deploy("d4", "building", { status: "build_in_progress", createdAt: "2026-01-01T10:00:00Z" }),
    deploy("d5", "other", { status: "deactivated", createdAt: "2026-01-01T06:00:00Z" }),
  ];

  it.each<[string, "all" | "live" | "building" | "deploy_failed" | "canceled", string[]]>([
    ["", "all", ["d4", "d2", "d1", "d3", "d5"]],
    ["", "deploy_failed", ["d2"]],
    ["", "canceled", ["d3"]],
    ["", "building", ["d4"]],
    ["checkout", "all", ["d1"]],
    ["ABC12", "all", ["d1"]],
    ["srv-zzzz", "all", ["d3"]],
    ["storefront", "live", ["d1"]],
  ])("search %j with chip %s shows %j", (search, filter, ids) => {
    expect(visibleDeploys(deploys, services, search, filter).map((row) => row.deploy.id)).toEqual(ids);
  });

  it("names services, shows failures as Failed and keeps only settled deploys in the overview", () => {
    expect(visibleDeploys(deploys, services, "", "all").map((row) => row.serviceName)).toEqual(["storefront", "storefront", "storefront", "srv-zzzz", "storefront"]);
    expect(deploys.map(deployStatusText)).toEqual(["LIVE", "Failed", "CANCELED", "BUILD_IN_PROGRESS", "DEACTIVATED"]);
    expect(recentSettledDeploys(deploys).map((d) => d.id)).toEqual(["d2", "d1", "d3"]);
  });
});

it.each([
  ["", "•"],
  ["a", "•"],
  ["x".repeat(40), "•".repeat(20)],
  ["ünï", "•••"],
])("masks %j as %s", (value, masked) => {
  expect(maskedValue(value)).toBe(masked);
});

describe("the creation form", () => {
  it("stays disabled for blank names, blank repositories or an unknown workspace", () => {
    const filled = { ...INITIAL_FORM, name: "api", repo: "https://github.com/a/b" };
    expect(canCreate({ ...filled, name: "   " }, "tea-1")).toBe(false);
    expect(canCreate({ ...filled, repo: " " }, "tea-1")).toBe(false);
    expect(canCreate(filled, undefined)).toBe(false);
    expect(canCreate(filled, "tea-1")).toBe(true);
  });

  it("trims, defaults the branch and leaves out empty commands", () => {
    const form = { ...INITIAL_FORM, name: " api ", repo: " https://github.com/a/b ", branch: "  ", buildCommand: "  " };
    expect(newService(form, "tea-1")).toEqual({
      type: "web_service",
      name: "api",
      ownerId: "tea-1",
      repo: "https://github.com/a/b",
      branch: "main",
      plan: "free",
      region: "oregon",
      runtime: "node",
    });
    const site = { ...form, type: "static_site", buildCommand: " npm run build ", startCommand: "npm start" };
    expect(newService(site, "tea-1")).toMatchObject({ buildCommand: "npm run build", startCommand: "npm start" });
    expect(newService(site, "tea-1")).not.toHaveProperty("runtime");
  });

  it("moves off the free plan for types that have none and resets what identifies a service", () => {
    expect(withType(INITIAL_FORM, "background_worker").plan).toBe("starter");
    expect(withType({ ...INITIAL_FORM, plan: "pro" }, "cron_job").plan).toBe("pro");
    const used = { ...INITIAL_FORM, type: "static_site", name: "a", repo: "r", branch: "dev", plan: "pro", buildCommand: "b", startCommand: "s" };
    expect(afterCreate(used)).toEqual({ ...used, name: "", repo: "", branch: "main", buildCommand: "", startCommand: "" });
    expect(afterClose(used)).toEqual({ ...used, name: "", repo: "", branch: "main" });
  });
});
