import type { DomainsReader } from "../descriptor";
import { koyebQueries } from "./queries";

/**
 * The statuses of a custom domain that has a certificate to watch: a pending one is not pointed
 * at the provider yet, and a deleted one is gone. An errored one is kept: its certificate may be
 * why.
 */
const WATCHED_STATUSES = new Set(["ACTIVE", "ERROR"]);

/** The user's `CUSTOM` domains of every app; the `AUTOASSIGNED` `koyeb.app` names are the provider's. */
export const koyebDomains: DomainsReader = async (tagged, client) => {
  const [apps, domains] = await Promise.all([client.fetchQuery(koyebQueries.apps(tagged)), client.fetchQuery(koyebQueries.domains(tagged))]);
  const appNames = new Map(apps.items.map((app) => [app.id, app.name]));
  return domains.items
    .filter((domain) => domain.type === "CUSTOM" && WATCHED_STATUSES.has(domain.status))
    .map((domain) => ({ name: domain.name, provider: "koyeb" as const, owner: appNames.get(domain.app_id) ?? domain.app_id }));
};
