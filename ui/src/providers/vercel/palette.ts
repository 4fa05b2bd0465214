import { useMemo } from "react";
import type { CommandItem, PaletteResource } from "../palette";
import type { VercelProjectSummary } from "./client";
import { useVercelDeployments, useVercelProjects } from "./queries";

export interface PaletteDeployment {
  uid: string;
  name: string;
  url?: string | null;
  meta?: { githubCommitMessage?: string } | null;
}

/** Projects are served under this domain unless they have one of their own. */
export const VERCEL_DEPLOYMENT_DOMAIN = "vercel.app";

export const vercelCommandItems = (deployments: readonly PaletteDeployment[]): CommandItem[] =>
  deployments.map((d) => ({
    id: `v-${d.uid}`,
    title: d.name,
    // A project's deployments share its name: the address tells them apart, the commit what they hold.
    subtitle: [`Deployment ${d.url || d.uid}`, d.meta?.githubCommitMessage].filter(Boolean).join(" · "),
    searchable: [d.name, d.meta?.githubCommitMessage],
    focus: { tab: "deployments", item: d.uid },
  }));

export const vercelResources = (projects: readonly VercelProjectSummary[] = []): PaletteResource[] =>
  projects.map((project) => {
    const url = `https://${project.name}.${VERCEL_DEPLOYMENT_DOMAIN}`;
    return { resourceType: "vercel_project", resourceId: project.id, resourceName: project.name, healthEndpoint: url, serviceUrl: url };
  });

const NONE: never[] = [];

export function useVercelCommandItems(): readonly CommandItem[] {
  const deployments = useVercelDeployments().data ?? NONE;
  return useMemo(() => vercelCommandItems(deployments), [deployments]);
}

export function useVercelResources(): readonly PaletteResource[] {
  const projects = useVercelProjects().data?.projects;
  return useMemo(() => vercelResources(projects), [projects]);
}
