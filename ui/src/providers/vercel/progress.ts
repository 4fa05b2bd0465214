import type { Listing } from "../listing";
import { listInFlight, type DeploymentProgress, type DeployStage } from "../polling";
import type { VercelDeployment } from "./client";

// A BLOCKED deployment waits for someone to let it through: it goes nowhere by itself.
const STAGES: Record<string, DeployStage> = {
  QUEUED: "running",
  INITIALIZING: "running",
  BUILDING: "running",
  READY: "ready",
  ERROR: "failed",
  CANCELED: "cancelled",
};

export const vercelProgress: DeploymentProgress<Pick<VercelDeployment, "readyState">> = {
  provider: "vercel",
  stageOf: (deployment) => STAGES[deployment.readyState] ?? "other",
};

export const vercelListInFlight = listInFlight(vercelProgress, (list: VercelDeployment[]) => list);

export const vercelListingInFlight = listInFlight(vercelProgress, (data: Listing<VercelDeployment>) => data.items);
