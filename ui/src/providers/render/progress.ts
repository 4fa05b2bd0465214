import { listInFlight, type DeploymentProgress, type DeployStage } from "../polling";
import type { RenderDeploy, RenderDeployState } from "./client";

// A deactivated deploy went live once and was replaced since: no news of a deploy just started.
const STAGES: Record<RenderDeployState, DeployStage> = {
  building: "running",
  live: "ready",
  deploy_failed: "failed",
  canceled: "cancelled",
  deactivated: "other",
  other: "other",
};

export const renderProgress: DeploymentProgress<Pick<RenderDeploy, "state">> = {
  provider: "render",
  stageOf: (deploy) => STAGES[deploy.state],
};

export const renderDeploysInFlight = listInFlight(renderProgress, (deploys: RenderDeploy[]) => deploys);
