import { useQueries } from "@tanstack/react-query";
import { useAccountTokens } from "../queries/shared";
import { deployHealth, fetchedOf, findIn, resourceKey, when, type Fetched, type ResourceHealth, type ResourceReadings, type ResourceStates } from "../resourceStates";
import { renderDeployState, type RenderDeploy, type RenderService } from "./client";
import { renderQueries } from "./queries";

/** `deploys` newest first, as the provider lists them; a suspended service serves nothing. */
export function renderServiceHealth(service: RenderService, deploys: readonly RenderDeploy[] | undefined): ResourceHealth | null {
  if (service.suspended === "suspended") return "unhealthy";
  if (!deploys) return null;
  return deployHealth(
    deploys.map((deploy) => {
      const state = renderDeployState(deploy.status);
      return state === "live" ? "live" : state === "deploy_failed" ? "failed" : null;
    }),
  );
}

/** Each wanted service as the workspace listing it says, with its newest deploys where they came. */
export function renderReadings(
  ids: readonly string[],
  services: readonly Fetched<readonly RenderService[]>[],
  deploys: ReadonlyMap<string, Fetched<readonly RenderDeploy[]>>,
): ResourceReadings {
  return new Map(
    ids.flatMap((id) => {
      const service = findIn(services, id);
      if (!service) return [];
      const its = deploys.get(id);
      return [[resourceKey("render_service", id), { health: renderServiceHealth(service.item, its?.data), at: Math.max(service.at, its?.at ?? 0) }]];
    }),
  );
}

export const renderResourceStates: ResourceStates = {
  types: ["render_service"],
  useReadings(wanted) {
    const ids = wanted.render_service ?? [];
    const accounts = useAccountTokens("render");
    const listed = useQueries({ queries: accounts.map((tagged) => when(renderQueries.services(tagged), ids.length > 0)) });
    const services = listed.flatMap((query) => {
      const listing = fetchedOf(query);
      return listing ? [{ data: listing.data.items, at: listing.at }] : [];
    });
    // A service's deploys are read with the workspace that lists it; the first one's until a list does.
    const asked = ids.flatMap((id) => {
      const owner = accounts[listed.findIndex((query) => query.data?.items.some((service) => service.id === id))] ?? accounts[0];
      return owner ? [{ id, owner }] : [];
    });
    const answers = useQueries({ queries: asked.map(({ id, owner }) => renderQueries.deploys(owner, id)) });
    const deploys = new Map(asked.flatMap(({ id }, i) => (fetchedOf(answers[i]) ? [[id, fetchedOf(answers[i])!] as const] : [])));
    return renderReadings(ids, services, deploys);
  },
};
