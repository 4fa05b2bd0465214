import type { ProviderDescriptor } from "../descriptor";
import { renderDomains } from "./domains";
import { feedSource } from "../events";
import { useRenderCommandItems, useRenderResources } from "./palette";
import { renderDashboard } from "./card";
import { RenderClient } from "./client";
import { useMemo } from "react";
import { renderFeed, withLatestDeploys } from "./events";
import { renderResourceStates } from "./resourceStates";
import { renderQueries, useRenderServices, useRenderServicesDeploys } from "./queries";

const PREFIX = "rnd_";
const API_KEYS_PAGE = "https://dashboard.render.com/u/settings#api-keys";

/** The services with their newest deploys, which the feed reads; undefined until the services load. */
function useServicesWithDeploys() {
  const services = useRenderServices().data;
  const deploys = useRenderServicesDeploys((services ?? []).map((service) => service.id)).deploys;
  return useMemo(() => services && withLatestDeploys(services, deploys), [services, deploys]);
}

export const render: ProviderDescriptor = {
  id: "render",
  tokenHint: "Verifica el API key en Account Settings → API Keys.",
  settings: {
    fieldLabel: "API Key",
    placeholder: `${PREFIX}...`,
    docsUrl: "https://render.com/docs/api",
    helpInstructions: [
      `Ve a ${API_KEYS_PAGE}`,
      'Haz clic en "Generate API Key"',
      `Copia la clave generada (comienza con ${PREFIX}) y pégala arriba`,
      "La clave se muestra solo una vez; guárdala en un lugar seguro",
    ],
    testRequest: RenderClient.testRequest,
    readScope: async ({ token }) => (await RenderClient.getOwner({ token })).name,
  },
  feed: feedSource(renderFeed, { useItems: useServicesWithDeploys, notices: { useItems: () => useRenderServices().data, itemId: (service) => service.id } }),
  dashboardListing: (tagged) => renderQueries.services(tagged),
  dashboard: renderDashboard,
  useCommandItems: useRenderCommandItems,
  useResources: useRenderResources,
  resourceStates: renderResourceStates,
  domains: renderDomains,
};
