import { describe, expect, it } from "vitest";
import type { RenderDeploy, RenderDeployState, RenderService } from "./client";
import { failedServiceIds, latestDeploys, renderServiceCounts, renderServiceState } from "./serviceState";

const service = (id: string, suspended = "not_suspended"): Pick<RenderService, "id" | "suspended"> => ({ id, suspended });

/** A deploy of `serviceId` made `hour` o'clock. */
const deploy = (serviceId: string, hour: number, state: RenderDeployState): RenderDeploy => ({
  id: `${serviceId}-${hour}`,
  serviceId,
  state,
  status: state,
  createdAt: `2026-01-01T${String(hour).padStart(2, "0")}:00:00Z`,
});

describe("a Render service's state", () => {
  const services = [service("shop"), service("api"), service("mailer", "suspended"), service("cron")];

  it.each<[string, RenderDeploy[], Record<string, string>]>([
    ["no deploys read yet", [], { shop: "live", api: "live", mailer: "suspended", cron: "live" }],
    // checkout-api at the mock: its newest build failed, though it is not the first service.
    ["a failed newest deploy of a later service", [deploy("shop", 9, "live"), deploy("api", 10, "deploy_failed"), deploy("api", 8, "live")], { shop: "live", api: "failed", mailer: "suspended", cron: "live" }],
    ["a failure put right by a later deploy", [deploy("api", 8, "deploy_failed"), deploy("api", 10, "live")], { shop: "live", api: "live", mailer: "suspended", cron: "live" }],
    ["a build on its way after a failure", [deploy("api", 11, "building"), deploy("api", 10, "deploy_failed")], { shop: "live", api: "live", mailer: "suspended", cron: "live" }],
    ["a canceled newest deploy", [deploy("cron", 10, "canceled"), deploy("cron", 9, "live")], { shop: "live", api: "live", mailer: "suspended", cron: "live" }],
    ["a suspended service whose newest deploy failed", [deploy("mailer", 7, "deploy_failed")], { shop: "live", api: "live", mailer: "failed", cron: "live" }],
  ])("%s", (_, deploys, states) => {
    const failed = failedServiceIds(deploys);
    expect(Object.fromEntries(services.map((s) => [s.id, renderServiceState(s, failed)]))).toEqual(states);
  });

  it("takes the newest deploy by date, whatever order the lists were merged in", () => {
    const newest = latestDeploys([deploy("api", 8, "live"), deploy("shop", 9, "live"), deploy("api", 10, "deploy_failed"), deploy("api", 9, "live")]);
    expect(Object.fromEntries([...newest].map(([id, d]) => [id, d.id]))).toEqual({ api: "api-10", shop: "shop-9" });
  });

  it("counts a failed service as failed, not active, and a suspended one as suspended even when it failed too", () => {
    const failed = failedServiceIds([deploy("api", 10, "deploy_failed"), deploy("mailer", 7, "deploy_failed")]);
    expect(renderServiceCounts(services, failed)).toEqual({ total: 4, active: 2, suspended: 1, failed: 2 });
    expect(renderServiceCounts([], failed)).toEqual({ total: 0, active: 0, suspended: 0, failed: 0 });
  });
});
