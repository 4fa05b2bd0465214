import type { ProviderDescriptor } from "../descriptor";
import { useRenderCommandItems, useRenderResources } from "./palette";
import { renderDashboard } from "./card";
import { RenderClient } from "./client";
import { renderFeed } from "./events";
import { renderQueries } from "./queries";

const PREFIX = "rnd_";
const API_KEYS_PAGE = "https://dashboard.render.com/u/settings#api-keys";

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
  },
  feed: renderFeed,
  dashboardListing: (tagged) => renderQueries.services(tagged),
  dashboard: renderDashboard,
  useCommandItems: useRenderCommandItems,
  useResources: useRenderResources,
};
