import { describe, expect, it } from "vitest";
import type { KoyebService } from "../providers/koyeb/client";
import { koyebHealth, koyebReadings } from "../providers/koyeb/resourceStates";
import type { RenderDeploy, RenderService } from "../providers/render/client";
import { renderReadings } from "../providers/render/resourceStates";
import { deployHealth, type DeployOutcome, type Fetched, type ResourceReadings } from "../providers/resourceStates";
import type { VercelDeployment } from "../providers/vercel/client";
import { vercelReadings } from "../providers/vercel/resourceStates";
import type { Health, WorkflowNode } from "./model";
import { providerStates } from "./providerHealth";
import { newNode } from "./testing";

describe("deploy history", () => {
  it.each<[string, DeployOutcome[], Health | null]>([
    ["nothing deployed", [], null],
    ["only a build under way", [null], null],
    ["the newest went live", ["live", "failed"], "healthy"],
    ["a build under way over a live one", [null, "live"], "healthy"],
    ["the newest failed, an older one still serves", ["failed", null, "live"], "degraded"],
    ["every deploy failed", ["failed", "failed"], "unhealthy"],
  ])("%s", (_name, newestFirst, health) => {
    expect(deployHealth(newestFirst)).toBe(health);
  });
});

it.each<[string, Health | null]>([
  ["HEALTHY", "healthy"],
  ["DEGRADED", "degraded"],
  ["UNHEALTHY", "unhealthy"],
  ["ERROR", "unhealthy"],
  ["PAUSED", "unhealthy"],
  ["STARTING", null],
  ["PENDING", null],
  ["SOMETHING_NEW", null],
])("a Koyeb status %s reads %s", (status, health) => {
  expect(koyebHealth(status)).toBe(health);
});

describe("provider states of a workflow's nodes", () => {
  const AT = Date.parse("2025-03-01T10:00:00.000Z");
  const deployment = (projectId: string, readyState: string, createdAt: number, target: string | null = "production"): VercelDeployment => ({
    uid: `dpl_${projectId}_${createdAt}`,
    name: projectId,
    url: null,
    createdAt,
    readyState,
    target,
    projectId,
  });
  const service = (id: string, suspended: string): RenderService => ({
    id,
    name: id,
    type: "web_service",
    suspended,
    updatedAt: "",
    autoDeploy: "yes",
    serviceDetails: {},
  });
  const deploy = (serviceId: string, status: string): RenderDeploy => ({ id: `${serviceId}-${status}`, status, state: "other", serviceId });
  const koyeb = (id: string, status: string) => ({ id, name: id, status }) as KoyebService;

  const vercelDeployments: Fetched<VercelDeployment[]> = {
      at: AT,
      data: [
        deployment("prj_web", "READY", 3, null),
        deployment("prj_web", "ERROR", 2),
        deployment("prj_web", "READY", 1),
        deployment("prj_docs", "BUILDING", 5),
        deployment("prj_docs", "READY", 4),
      ],
  };
  const renderServices = { at: AT - 1000, data: [service("srv-live", "not_suspended"), service("srv-off", "suspended"), service("srv-new", "not_suspended")] };
  const renderDeploys = new Map([
    ["srv-live", { at: AT, data: [deploy("srv-live", "build_in_progress"), deploy("srv-live", "live")] }],
    ["srv-off", { at: AT, data: [deploy("srv-off", "live")] }],
  ]);
  const koyebServices = { at: AT, data: [koyeb("svc-1", "DEGRADED")] };
  const koyebApps = { at: AT, data: [{ id: "app-1", name: "app", status: "STARTING", updated_at: "" }] };

  /** The readings each provider makes of its accounts' lists, as the hook joins them. */
  const readingsOf = (lists: { vercel: Fetched<VercelDeployment[]>[]; render: Fetched<RenderService[]>[]; koyeb: Fetched<KoyebService[]>[] }): ResourceReadings =>
    new Map([
      ...vercelReadings(["prj_web", "prj_docs", "prj_none"], lists.vercel),
      ...renderReadings(["srv-live", "srv-off", "srv-new", "srv-gone"], lists.render, renderDeploys),
      ...koyebReadings({ services: ["svc-1"], apps: ["app-1"] }, lists.koyeb, lists.koyeb.length ? [koyebApps] : []),
    ]);
  const data = readingsOf({ vercel: [vercelDeployments], render: [renderServices], koyeb: [koyebServices] });

  const node = (id: string, fields: Partial<WorkflowNode>): WorkflowNode => ({ ...newNode(), id, workflowId: "w", ...fields });
  const nodes = [
    node("web", { provider: "vercel", resourceType: "vercel_project", resourceId: "prj_web" }),
    node("docs", { provider: "vercel", resourceType: "vercel_project", resourceId: "prj_docs" }),
    node("quiet", { provider: "vercel", resourceType: "vercel_project", resourceId: "prj_none" }),
    node("probed", { provider: "vercel", resourceType: "vercel_project", resourceId: "prj_web", healthEndpoint: "https://web.example" }),
    node("live", { resourceId: "srv-live" }),
    node("off", { resourceId: "srv-off" }),
    node("new", { resourceId: "srv-new" }),
    node("gone", { resourceId: "srv-gone" }),
    node("svc", { provider: "koyeb", resourceType: "koyeb_service", resourceId: "svc-1" }),
    node("app", { provider: "koyeb", resourceType: "koyeb_app", resourceId: "app-1" }),
    node("repo", { provider: "github", resourceType: "github_repo", resourceId: "42" }),
    node("domain", { provider: "resend", resourceType: "resend_domain", resourceId: "d-1" }),
  ];

  it("reads each provider's own state, and gives none where nothing is known", () => {
    const at = new Date(AT).toISOString();
    expect(providerStates(nodes, data)).toEqual([
      // A preview that went live says nothing of production, whose newest failed over a live one.
      { nodeId: "web", health: "degraded", checkedAt: at },
      { nodeId: "docs", health: "healthy", checkedAt: at },
      { nodeId: "live", health: "healthy", checkedAt: at },
      { nodeId: "off", health: "unhealthy", checkedAt: at },
      { nodeId: "svc", health: "degraded", checkedAt: at },
    ]);
  });

  it("gives no state before the provider's data has come", () => {
    expect(providerStates(nodes, new Map())).toEqual([]);
    expect(providerStates(nodes, readingsOf({ vercel: [], render: [], koyeb: [] }))).toEqual([]);
  });

  it("reads a resource from whichever account lists it, as new as that account's list", () => {
    const later = AT + 60_000;
    const otherTeam = { at: later, data: [deployment("prj_shop", "ERROR", 9)] };
    const otherWorkspace = { at: later, data: [service("srv-other", "suspended")] };
    const shop = node("shop", { provider: "vercel", resourceType: "vercel_project", resourceId: "prj_shop" });
    const other = node("other", { resourceId: "srv-other" });
    const readings = new Map([
      ...vercelReadings(["prj_web", "prj_shop"], [vercelDeployments, otherTeam]),
      ...renderReadings(["srv-live", "srv-other"], [renderServices, otherWorkspace], renderDeploys),
    ]);
    expect(providerStates([nodes[0], shop, nodes[4], other], readings)).toEqual([
      { nodeId: "web", health: "degraded", checkedAt: new Date(later).toISOString() },
      { nodeId: "shop", health: "unhealthy", checkedAt: new Date(later).toISOString() },
      { nodeId: "live", health: "healthy", checkedAt: new Date(AT).toISOString() },
      { nodeId: "other", health: "unhealthy", checkedAt: new Date(later).toISOString() },
    ]);
  });
});
