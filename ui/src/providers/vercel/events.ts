import type { FeedRule, ProviderEvent } from "../events";

/** Only the fields the feed reads; the client's full records fit this shape. */
export interface FeedDeployment {
  uid: string;
  name: string;
  createdAt: number;
  readyState?: string;
}

function isoFromMillis(ms: number): string {
  const date = new Date(ms);
  return Number.isNaN(date.getTime()) ? String(ms) : date.toISOString();
}

function vercelEvent(d: FeedDeployment): ProviderEvent | null {
  const base = { timestamp: isoFromMillis(d.createdAt), source: "vercel" as const, item: d.uid };
  if (d.readyState === "ERROR") {
    return {
      ...base,
      id: `vercel-err-${d.uid}`,
      severity: "error",
      title: `Vercel — ${d.name} deployment failed`,
      description: `Deployment ${d.uid} failed with state ERROR.`,
    };
  }
  if (d.readyState === "READY") {
    return {
      ...base,
      id: `vercel-ok-${d.uid}`,
      severity: "info",
      title: `Vercel — ${d.name} deployed successfully`,
      description: `Deployment ${d.uid} is now READY.`,
    };
  }
  return null;
}

export const vercelFeed: FeedRule<FeedDeployment> = { input: "deployments", eventOf: vercelEvent };
