import { isRenderDeployFailed, type RenderDeploy, type RenderService } from "./client";

/**
 * Where a Render service stands, as every view tells it: the console's rows and figures, the
 * dashboard's card and the event feed all read it from here.
 */
export type RenderServiceState = "live" | "suspended" | "failed";

const createdMs = (deploy: Pick<RenderDeploy, "createdAt">) => Date.parse(deploy.createdAt ?? "") || 0;

/**
 * Each service's newest deploy among those loaded, by service id. The provider lists them newest
 * first, but the dates decide, so lists merged from several answers still read right.
 */
export function latestDeploys<D extends Pick<RenderDeploy, "serviceId" | "createdAt">>(deploys: readonly D[]): Map<string, D> {
  const latest = new Map<string, D>();
  for (const deploy of deploys) {
    const known = latest.get(deploy.serviceId);
    if (known === undefined || createdMs(deploy) > createdMs(known)) latest.set(deploy.serviceId, deploy);
  }
  return latest;
}

/**
 * Services whose newest deploy failed. An older failure that a later deploy put right is history,
 * not a state; a deploy still building leaves the service as it was before it.
 */
export function failedServiceIds(deploys: readonly RenderDeploy[]): Set<string> {
  const failed = new Set<string>();
  for (const [serviceId, deploy] of latestDeploys(deploys)) if (isRenderDeployFailed(deploy)) failed.add(serviceId);
  return failed;
}

/** A failed deploy says more than a suspension: it is what the user has to act on. */
export function renderServiceState(service: Pick<RenderService, "id" | "suspended">, failed: ReadonlySet<string>): RenderServiceState {
  if (failed.has(service.id)) return "failed";
  return service.suspended === "suspended" ? "suspended" : "live";
}

export interface RenderServiceCounts {
  total: number;
  /** Neither suspended nor failed. */
  active: number;
  /** Suspended by the provider's flag, failed or not. */
  suspended: number;
  failed: number;
}

export function renderServiceCounts(services: readonly Pick<RenderService, "id" | "suspended">[], failed: ReadonlySet<string>): RenderServiceCounts {
  const states = services.map((s) => renderServiceState(s, failed));
  return {
    total: services.length,
    active: states.filter((s) => s === "live").length,
    suspended: services.filter((s) => s.suspended === "suspended").length,
    failed: states.filter((s) => s === "failed").length,
  };
}
