import type { ProviderDescriptor } from "../descriptor";
import { koyebDomains } from "./domains";
import { feedSource } from "../events";
import { useKoyebCommandItems, useKoyebResources } from "./palette";
import { koyebDashboard } from "./card";
import { KoyebClient } from "./client";
import { koyebFeed } from "./events";
import { koyebResourceStates } from "./resourceStates";
import { useKoyebServices } from "./queries";
import { koyebQueries } from "./queries";

const PREFIX = "koyeb_";
const API_PAGE = "https://app.koyeb.com/user/settings/api";

const useServices = () => useKoyebServices().data;

export const koyeb: ProviderDescriptor = {
  id: "koyeb",
  tokenHint: "Verifica el API token en Settings → API.",
  settings: {
    fieldLabel: "API Key",
    placeholder: `${PREFIX}...`,
    docsUrl: API_PAGE,
    helpInstructions: [
      `Ve a ${API_PAGE}`,
      'Haz clic en "Create API Key"',
      "Asigna un nombre y selecciona los scopes necesarios",
      `Copia la clave generada (comienza con ${PREFIX}) y pégala arriba`,
    ],
    testRequest: KoyebClient.testRequest,
  },
  feed: feedSource(koyebFeed, { useItems: useServices, notices: { useItems: useServices, itemId: (service) => service.app_id || service.id } }),
  dashboardListing: (tagged) => koyebQueries.services(tagged),
  dashboard: koyebDashboard,
  useCommandItems: useKoyebCommandItems,
  useResources: useKoyebResources,
  resourceStates: koyebResourceStates,
  domains: koyebDomains,
};
