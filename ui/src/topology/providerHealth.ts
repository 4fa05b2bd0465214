import { koyebServiceState, type KoyebApp, type KoyebService } from "../providers/koyeb/client";
import { renderDeployState, type RenderDeploy, type RenderService } from "../providers/render/client";
import type { VercelDeployment } from "../providers/vercel/client";
import type { Health, WorkflowNode } from "./model";
import type { ProviderState } from "./operations";

/**
 * The health of a node that has no endpoint to probe, as its provider reports the resource. A
 * node whose resource the provider says nothing about (a repository, a domain, data not loaded)
 * gets no state and stays as it is: unknown until something is known.
 */

/** A provider's data as a query holds it, with the time it was fetched (epoch ms). */
export interface Fetched<T> {
  data: T;
  at: number;
}

export interface ProviderData {
  /** The newest deployments of the account, every project mixed. */
  vercelDeployments?: Fetched<readonly VercelDeployment[]>;
  renderServices?: Fetched<readonly RenderService[]>;
  /** The newest deploys of each Render service, by service id. */
  renderDeploys: ReadonlyMap<string, Fetched<readonly RenderDeploy[]>>;
  koyebServices?: Fetched<readonly KoyebService[]>;
  koyebApps?: Fetched<readonly KoyebApp[]>;
}

/** What one deploy says of the service: it went live, it failed, or it settled nothing (building, cancelled). */
export type DeployOutcome = "live" | "failed" | null;

/**
 * The newest deploy that settled decides. A failed one while an older one still serves leaves
 * the service up on its previous version: degraded, not down.
 */
export function deployHealth(newestFirst: readonly DeployOutcome[]): Health | null {
  const settled = newestFirst.filter((outcome) => outcome !== null);
  if (settled.length === 0) return null;
  if (settled[0] === "live") return "healthy";
  return settled.includes("live") ? "degraded" : "unhealthy";
}

const VERCEL_OUTCOMES: Partial<Record<string, DeployOutcome>> = { READY: "live", ERROR: "failed" };

export function vercelProjectHealth(projectId: string, deployments: readonly VercelDeployment[]): Health | null {
  const production = deployments
    .filter((deployment) => deployment.projectId === projectId && deployment.target === "production")
    .sort((a, b) => b.createdAt - a.createdAt);
  return deployHealth(production.map((deployment) => VERCEL_OUTCOMES[deployment.readyState] ?? null));
}

/** `deploys` newest first, as the provider lists them; a suspended service serves nothing. */
export function renderServiceHealth(service: RenderService, deploys: readonly RenderDeploy[] | undefined): Health | null {
  if (service.suspended === "suspended") return "unhealthy";
  if (!deploys) return null;
  return deployHealth(
    deploys.map((deploy) => {
      const state = renderDeployState(deploy.status);
      return state === "live" ? "live" : state === "deploy_failed" ? "failed" : null;
    }),
  );
}

const KOYEB_HEALTH: Partial<Record<string, Health>> = {
  HEALTHY: "healthy",
  DEGRADED: "degraded",
  UNHEALTHY: "unhealthy",
  ERROR: "unhealthy",
  // Paused or deleted: nothing answers there.
  STOPPED: "unhealthy",
};

/** Services and apps share one vocabulary; a state on its way (starting, pending) says nothing yet. */
export function koyebHealth(status: string): Health | null {
  return KOYEB_HEALTH[koyebServiceState(status)] ?? null;
}

const PROVIDER_TYPES = new Set(["vercel_project", "render_service", "koyeb_service", "koyeb_app"]);

/** Nodes whose health comes from their provider: resources it reports a state of, with no endpoint of their own. */
export function takesProviderState(node: Pick<WorkflowNode, "resourceType" | "healthEndpoint">): boolean {
  return !node.healthEndpoint && PROVIDER_TYPES.has(node.resourceType);
}

interface Reading {
  health: Health | null;
  at: number;
}

const byId = <T extends { id: string }>(list: Fetched<readonly T[]> | undefined, id: string): { item: T; at: number } | null => {
  const item = list?.data.find((candidate) => candidate.id === id);
  return item && list ? { item, at: list.at } : null;
};

function readingOf(node: WorkflowNode, data: ProviderData): Reading | null {
  const id = node.resourceId;
  switch (node.resourceType) {
    case "vercel_project":
      return data.vercelDeployments ? { health: vercelProjectHealth(id, data.vercelDeployments.data), at: data.vercelDeployments.at } : null;
    case "render_service": {
      const service = byId(data.renderServices, id);
      if (!service) return null;
      const deploys = data.renderDeploys.get(id);
      return { health: renderServiceHealth(service.item, deploys?.data), at: Math.max(service.at, deploys?.at ?? 0) };
    }
    case "koyeb_service": {
      const service = byId(data.koyebServices, id);
      return service && { health: koyebHealth(service.item.status), at: service.at };
    }
    case "koyeb_app": {
      const app = byId(data.koyebApps, id);
      return app && { health: koyebHealth(app.item.status), at: app.at };
    }
    default:
      return null;
  }
}

/** The state of every provider node the data speaks of, in node order. */
export function providerStates(nodes: readonly WorkflowNode[], data: ProviderData): ProviderState[] {
  const states: ProviderState[] = [];
  for (const node of nodes) {
    if (!takesProviderState(node)) continue;
    const reading = readingOf(node, data);
    if (reading?.health) states.push({ nodeId: node.id, health: reading.health, checkedAt: new Date(reading.at).toISOString() });
  }
  return states;
}
