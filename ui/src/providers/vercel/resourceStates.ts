import { usePerAccount } from "../queries/perAccount";
import { deployHealth, fetchedOf, joined, resourceKey, when, type DeployOutcome, type Fetched, type ResourceHealth, type ResourceReadings, type ResourceStates } from "../resourceStates";
import type { VercelDeployment } from "./client";
import { vercelQueries } from "./queries";

const OUTCOMES: Partial<Record<string, DeployOutcome>> = { READY: "live", ERROR: "failed" };

/** A project is as its production deployments, newest first; previews say nothing of it. */
export function vercelProjectHealth(projectId: string, deployments: readonly VercelDeployment[]): ResourceHealth | null {
  const production = deployments
    .filter((deployment) => deployment.projectId === projectId && deployment.target === "production")
    .sort((a, b) => b.createdAt - a.createdAt);
  return deployHealth(production.map((deployment) => OUTCOMES[deployment.readyState] ?? null));
}

/** Every account's newest deployments, every project mixed: a project's are in its own account's list. */
export function vercelReadings(projectIds: readonly string[], lists: readonly Fetched<readonly VercelDeployment[]>[]): ResourceReadings {
  const all = joined(lists);
  if (!all) return new Map();
  return new Map(projectIds.map((id) => [resourceKey("vercel_project", id), { health: vercelProjectHealth(id, all.data), at: all.at }]));
}

export const vercelResourceStates: ResourceStates = {
  types: ["vercel_project"],
  useReadings(wanted) {
    const ids = wanted.vercel_project ?? [];
    const reads = usePerAccount("vercel", (tagged) => when(vercelQueries.deployments(tagged), ids.length > 0));
    return vercelReadings(ids, reads.flatMap(({ query }) => fetchedOf(query) ?? []));
  },
};
