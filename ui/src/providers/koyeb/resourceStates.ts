import { useQueries } from "@tanstack/react-query";
import { useAccountTokens } from "../queries/shared";
import { fetchedOf, findIn, resourceKey, when, type Fetched, type ResourceHealth, type ResourceReadings, type ResourceStates } from "../resourceStates";
import { koyebServiceState, type KoyebApp, type KoyebService } from "./client";
import { koyebQueries } from "./queries";

const HEALTH: Partial<Record<string, ResourceHealth>> = {
  HEALTHY: "healthy",
  DEGRADED: "degraded",
  UNHEALTHY: "unhealthy",
  ERROR: "unhealthy",
  // Paused or deleted: nothing answers there.
  STOPPED: "unhealthy",
};

/** Services and apps share one vocabulary; a state on its way (starting, pending) says nothing yet. */
export function koyebHealth(status: string): ResourceHealth | null {
  return HEALTH[koyebServiceState(status)] ?? null;
}

type Lists<T> = readonly Fetched<readonly T[]>[];

export function koyebReadings(wanted: { services: readonly string[]; apps: readonly string[] }, services: Lists<KoyebService>, apps: Lists<KoyebApp>): ResourceReadings {
  const read = (type: string, lists: Lists<KoyebService | KoyebApp>, ids: readonly string[]) =>
    ids.flatMap((id) => {
      const found = findIn(lists, id);
      return found ? [[resourceKey(type, id), { health: koyebHealth(found.item.status), at: found.at }] as const] : [];
    });
  return new Map([...read("koyeb_service", services, wanted.services), ...read("koyeb_app", apps, wanted.apps)]);
}

/** Each account's listing of one kind, its items only. */
const itemsOf = <T>(results: readonly { data?: { items: T[] }; dataUpdatedAt: number }[]): Fetched<readonly T[]>[] =>
  results.flatMap((result) => {
    const listing = fetchedOf(result);
    return listing ? [{ data: listing.data.items, at: listing.at }] : [];
  });

export const koyebResourceStates: ResourceStates = {
  types: ["koyeb_service", "koyeb_app"],
  useReadings(wanted) {
    const ids = { services: wanted.koyeb_service ?? [], apps: wanted.koyeb_app ?? [] };
    const accounts = useAccountTokens("koyeb");
    const services = useQueries({ queries: accounts.map((tagged) => when(koyebQueries.services(tagged), ids.services.length > 0)) });
    const apps = useQueries({ queries: accounts.map((tagged) => when(koyebQueries.apps(tagged), ids.apps.length > 0)) });
    return koyebReadings(ids, itemsOf(services), itemsOf(apps));
  },
};
