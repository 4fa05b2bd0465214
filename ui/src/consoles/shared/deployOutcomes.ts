import type { KoyebDeployment } from "../../providers/koyeb/client";
import type { RenderDeploy } from "../../providers/render/client";
import type { VercelDeployment } from "../../providers/vercel/client";
import type { Outcome, OutcomeState } from "./deployFigures";

const timeOf = (iso: string | undefined) => {
  const ms = iso ? Date.parse(iso) : NaN;
  return Number.isFinite(ms) ? ms : undefined;
};

const outcome = (id: string, state: OutcomeState, createdAt: number | undefined, readyAt: number | undefined): Outcome[] =>
  createdAt === undefined ? [] : [{ id, state, createdAt, ...(readyAt === undefined || state !== "ready" ? {} : { readyAt }) }];

const VERCEL_STATES: Partial<Record<string, OutcomeState>> = { READY: "ready", ERROR: "failed", CANCELED: "canceled" };

export const vercelOutcomes = (deployments: readonly VercelDeployment[]): Outcome[] =>
  deployments.flatMap((d) => outcome(d.uid, VERCEL_STATES[d.readyState] ?? "pending", d.createdAt || undefined, d.readyAt));

// A deactivated deploy was live until a later one replaced it.
const RENDER_STATES: Partial<Record<RenderDeploy["state"], OutcomeState>> = {
  live: "ready",
  deactivated: "ready",
  deploy_failed: "failed",
  canceled: "canceled",
};

export const renderOutcomes = (deploys: readonly RenderDeploy[]): Outcome[] =>
  deploys.flatMap((d) => outcome(d.id, RENDER_STATES[d.state] ?? "pending", timeOf(d.createdAt), timeOf(d.finishedAt)));

// A stopped deployment was healthy until the next one took its place.
const KOYEB_STATES: Partial<Record<KoyebDeployment["state"], OutcomeState>> = {
  HEALTHY: "ready",
  DEGRADED: "ready",
  STOPPED: "ready",
  ERROR: "failed",
  UNHEALTHY: "failed",
  CANCELED: "canceled",
};

export const koyebOutcomes = (deployments: readonly KoyebDeployment[]): Outcome[] =>
  deployments.flatMap((d) =>
    outcome(d.id, KOYEB_STATES[d.state] ?? "pending", timeOf(d.created_at), d.state === "HEALTHY" ? timeOf(d.ended_at) : undefined),
  );
