import type { DomainsReader } from "../descriptor";
import { vercelQueries } from "./queries";

/** The name every project gets under the provider's own domain. */
const DEFAULT_SUFFIX = ".vercel.app";

/**
 * The custom domains of every project: a domain still waiting for its verification has no
 * certificate yet, so only verified ones are watched.
 */
export const vercelDomains: DomainsReader = async (tagged, client) => {
  const { projects } = await client.fetchQuery(vercelQueries.projects(tagged));
  const lists = await Promise.all(
    projects.map(async (project) => {
      const domains = await client.fetchQuery(vercelQueries.projectDomains(tagged, project.id));
      return domains
        .filter((domain) => domain.verified && !domain.name.endsWith(DEFAULT_SUFFIX))
        .map((domain) => ({ name: domain.name, provider: "vercel" as const, owner: project.name }));
    }),
  );
  return lists.flat();
};
