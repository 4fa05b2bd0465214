import type { DomainsReader } from "../descriptor";
import { renderQueries } from "./queries";

/** The only kinds of service the provider serves custom domains for. */
const SERVED_TYPES = new Set(["web_service", "static_site"]);

/**
 * The custom domains of every web service and static site; the list never holds the service's
 * own `onrender.com` name. A domain still waiting for its verification has no certificate yet.
 */
export const renderDomains: DomainsReader = async (tagged, client) => {
  const services = await client.fetchQuery(renderQueries.services(tagged));
  const lists = await Promise.all(
    services.items
      .filter((service) => SERVED_TYPES.has(service.type))
      .map(async (service) => {
        const domains = await client.fetchQuery(renderQueries.customDomains(tagged, service.id));
        return domains.items
          .filter((domain) => domain.verified)
          .map((domain) => ({ name: domain.domain, provider: "render" as const, owner: service.name }));
      }),
  );
  return lists.flat();
};
