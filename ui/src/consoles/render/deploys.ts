import type { RenderDeploy, RenderDeployState, RenderService } from "../../providers/render/client";

export type DeployTone = "failed" | "building" | "ok";

export const DEPLOY_COLORS: Record<DeployTone, string> = { failed: "var(--error)", building: "var(--warn)", ok: "var(--ok)" };

export function deployTone(deploy: Pick<RenderDeploy, "state">): DeployTone {
  if (deploy.state === "deploy_failed" || deploy.state === "canceled") return "failed";
  return deploy.state === "building" ? "building" : "ok";
}

/** The commit's short id, or the deploy's own when the deploy has no commit. */
export const shortCommit = (deploy: RenderDeploy): string => (deploy.commit?.id || deploy.id).slice(0, 7);

/** The service a deploy belongs to by name, else the start of its id. */
export function serviceNameOf(deploy: RenderDeploy, services: readonly RenderService[], fallback: string): string {
  const service = services.find((s) => s.id === deploy.serviceId);
  return service?.name || deploy.serviceId?.slice(0, 8) || fallback;
}

const newestFirst = (a: RenderDeploy, b: RenderDeploy) => (Date.parse(b.createdAt ?? "") || 0) - (Date.parse(a.createdAt ?? "") || 0);

const SETTLED: readonly RenderDeployState[] = ["live", "deploy_failed", "canceled"];

/** How many of the overview's recent deploys it shows as rows. */
export const RECENT_SHOWN = 6;

/** The overview's recent deploys of every service: settled ones only, newest first. */
export function recentSettledDeploys(deploys: readonly RenderDeploy[]): RenderDeploy[] {
  return deploys.filter((d) => SETTLED.includes(d.state)).sort(newestFirst);
}

export type DeployFilter = "all" | "live" | "building" | "deploy_failed" | "canceled";

export const DEPLOY_FILTERS: readonly { key: DeployFilter; label: string }[] = [
  { key: "all", label: "All" },
  { key: "live", label: "Live" },
  { key: "building", label: "Building" },
  { key: "deploy_failed", label: "Failed" },
  { key: "canceled", label: "Canceled" },
];

export interface NamedDeploy {
  deploy: RenderDeploy;
  serviceName: string;
}

/** The Deployments tab's rows: search over service name, commit message and id; the chip's state. */
export function visibleDeploys(
  deploys: readonly RenderDeploy[],
  services: readonly RenderService[],
  search: string,
  filter: DeployFilter,
): NamedDeploy[] {
  const q = search.trim() === "" ? null : search.toLowerCase();
  const has = (text: string | undefined) => (text ?? "").toLowerCase().includes(q ?? "");
  return deploys
    .filter((d) => filter === "all" || d.state === filter)
    .sort(newestFirst)
    .map((deploy) => ({ deploy, serviceName: serviceNameOf(deploy, services, "?") }))
    .filter(({ deploy, serviceName }) => q === null || has(serviceName) || has(deploy.commit?.message) || has(deploy.commit?.id));
}

/** The Deployments tab's status text: failures read "Failed", the rest as the provider spells them. */
export const deployStatusText = (deploy: RenderDeploy): string =>
  deploy.state === "deploy_failed" ? "Failed" : (deploy.status ?? "").toUpperCase();
