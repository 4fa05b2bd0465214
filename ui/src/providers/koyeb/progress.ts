import { listInFlight, type DeploymentProgress, type DeployStage } from "../polling";
import type { KoyebDeployment, KoyebState } from "./client";

// A degraded deployment runs, short of instances; an unhealthy one started and fails its checks.
const STAGES: Record<KoyebState, DeployStage> = {
  PENDING: "running",
  PROVISIONING: "running",
  HEALTHY: "ready",
  DEGRADED: "ready",
  UNHEALTHY: "failed",
  ERROR: "failed",
  CANCELED: "cancelled",
  STOPPED: "other",
  OTHER: "other",
};

export const koyebProgress: DeploymentProgress<Pick<KoyebDeployment, "state">> = {
  provider: "koyeb",
  stageOf: (deployment) => STAGES[deployment.state],
};

export const koyebDeploymentsInFlight = listInFlight(koyebProgress, (deployments: KoyebDeployment[]) => deployments);
