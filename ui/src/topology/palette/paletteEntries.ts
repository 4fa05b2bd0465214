import type { ProviderId } from "../../core/providers";
import type { GithubRepo } from "../../providers/github/client";
import type { KoyebApp, KoyebService } from "../../providers/koyeb/client";
import type { RenderService } from "../../providers/render/client";
import type { ResendAudience, ResendDomain } from "../../providers/resend/client";
import type { VercelProjectSummary } from "../../providers/vercel/client";
import type { WorkflowNode } from "../model";
import type { ResourceDescriptor } from "./descriptor";

/** Projects are served under this domain unless they have one of their own. */
export const VERCEL_DEPLOYMENT_DOMAIN = "vercel.app";

/** What the seven resource queries have delivered so far; undefined while one has no data. */
export interface PaletteSources {
  vercelProjects?: readonly VercelProjectSummary[];
  renderServices?: readonly RenderService[];
  koyebApps?: readonly KoyebApp[];
  koyebServices?: readonly KoyebService[];
  resendDomains?: readonly ResendDomain[];
  resendAudiences?: readonly ResendAudience[];
  githubRepos?: readonly GithubRepo[];
}

const simple = <T extends { id: string; name: string }>(
  items: readonly T[] | undefined,
  provider: ProviderId,
  resourceType: ResourceDescriptor["resourceType"],
): ResourceDescriptor[] =>
  (items ?? []).map((item) => ({ provider, resourceType, resourceId: item.id, resourceName: item.name }));

function vercelEntries(projects: readonly VercelProjectSummary[] = []): ResourceDescriptor[] {
  return projects.map((project) => {
    const url = `https://${project.name}.${VERCEL_DEPLOYMENT_DOMAIN}`;
    return {
      provider: "vercel",
      resourceType: "vercel_project",
      resourceId: project.id,
      resourceName: project.name,
      healthEndpoint: url,
      serviceUrl: url,
    };
  });
}

function renderEntries(services: readonly RenderService[] = []): ResourceDescriptor[] {
  return services.map((service) => {
    const url = service.serviceDetails?.url || undefined;
    return {
      provider: "render",
      resourceType: "render_service",
      resourceId: service.id,
      resourceName: service.name,
      ...(url ? { healthEndpoint: url, serviceUrl: url } : {}),
    };
  });
}

export function githubEntries(repos: readonly GithubRepo[] = []): ResourceDescriptor[] {
  return repos.map((repo) => ({
    provider: "github",
    resourceType: "github_repo",
    resourceId: String(repo.id),
    resourceName: repo.full_name,
    serviceUrl: repo.html_url,
  }));
}

/** Every resource that can become a node, in palette order; providers without a token give none. */
export function paletteEntries(sources: PaletteSources, hasToken: (provider: ProviderId) => boolean): ResourceDescriptor[] {
  const groups: [ProviderId, () => ResourceDescriptor[]][] = [
    ["vercel", () => vercelEntries(sources.vercelProjects)],
    ["render", () => renderEntries(sources.renderServices)],
    ["koyeb", () => [...simple(sources.koyebApps, "koyeb", "koyeb_app"), ...simple(sources.koyebServices, "koyeb", "koyeb_service")]],
    ["resend", () => [...simple(sources.resendDomains, "resend", "resend_domain"), ...simple(sources.resendAudiences, "resend", "resend_audience")]],
    ["github", () => githubEntries(sources.githubRepos)],
  ];
  return groups.flatMap(([provider, build]) => (hasToken(provider) ? build() : []));
}

export interface PaletteGroup {
  provider: string;
  entries: ResourceDescriptor[];
}

/** Entries whose name holds the search text (case aside), grouped by provider in order of first entry. */
export function filterAndGroup(entries: readonly ResourceDescriptor[], search: string): PaletteGroup[] {
  const needle = search.toLowerCase();
  const groups = new Map<string, ResourceDescriptor[]>();
  for (const entry of entries) {
    if (!entry.resourceName.toLowerCase().includes(needle)) continue;
    const group = groups.get(entry.provider) ?? [];
    group.push(entry);
    groups.set(entry.provider, group);
  }
  return [...groups].map(([provider, list]) => ({ provider, entries: list }));
}

/** Resource ids already on the canvas; any provider's node counts. */
export function usedResourceIds(nodes: readonly WorkflowNode[]): ReadonlySet<string> {
  return new Set(nodes.map((node) => node.resourceId));
}
