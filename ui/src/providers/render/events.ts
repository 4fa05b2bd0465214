import type { FeedRule, ProviderEvent } from "../events";
import { isRenderDeployFailed, type RenderDeploy } from "./client";
import { latestDeploys } from "./serviceState";

/** Only the fields the feed reads; the client's full records fit these shapes. */
export type FeedRenderDeploy = Pick<RenderDeploy, "id" | "serviceId" | "state" | "status" | "createdAt" | "finishedAt">;
export interface FeedRenderService {
  id: string;
  name: string;
  suspended?: string;
  updatedAt?: string;
  /** The service's newest deploy, once its deploys were read. */
  latestDeploy?: FeedRenderDeploy;
}

/** The services with their newest deploys, which tell the feed of a failed one. */
export function withLatestDeploys<S extends FeedRenderService>(services: readonly S[], deploys: readonly FeedRenderDeploy[]): S[] {
  const latest = latestDeploys(deploys);
  return services.map((s) => ({ ...s, latestDeploy: latest.get(s.id) }));
}

// A failed newest deploy is told before a suspension, as the Render console puts the service.
function renderEvent(s: FeedRenderService): ProviderEvent | null {
  const deploy = s.latestDeploy;
  if (deploy !== undefined && isRenderDeployFailed(deploy)) {
    return {
      id: `render-fail-${deploy.id}`,
      timestamp: deploy.finishedAt ?? deploy.createdAt ?? "",
      source: "render",
      item: s.id,
      severity: "error",
      title: `Render — ${s.name} deploy failed`,
      description: `Deploy ${deploy.id}, the latest of ${s.name}, failed${deploy.status ? ` with status ${deploy.status}` : ""}.`,
    };
  }
  if (s.suspended !== "suspended") return null;
  return {
    id: `render-sus-${s.id}`,
    timestamp: s.updatedAt ?? "",
    source: "render",
    item: s.id,
    severity: "warning",
    title: `Render — ${s.name} suspended`,
    description: `Service ${s.name} is suspended. Free tier hours may be exhausted.`,
  };
}

export const renderFeed: FeedRule<FeedRenderService> = { input: "renderServices", eventOf: renderEvent };
