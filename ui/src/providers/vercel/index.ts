import type { ProviderDescriptor } from "../descriptor";
import { vercelDomains } from "./domains";
import { feedSource } from "../events";
import { useVercelCommandItems, useVercelResources } from "./palette";
import { vercelDashboard } from "./card";
import { VercelClient } from "./client";
import { vercelFeed } from "./events";
import { vercelResourceStates } from "./resourceStates";
import { listVercelScopes, readVercelScope } from "./scope";
import { useVercelDeployments, vercelQueries } from "./queries";

const useDeployments = () => useVercelDeployments().data;

const PREFIX = "vcp_";
const TOKENS_PAGE = "https://vercel.com/account/tokens";

export const vercel: ProviderDescriptor = {
  id: "vercel",
  tokenHint: "Verifica el token en Account Settings → Tokens. Necesita permisos de lectura.",
  settings: {
    fieldLabel: "API Token",
    placeholder: `${PREFIX}...`,
    docsUrl: TOKENS_PAGE,
    helpInstructions: [
      `Ve a ${TOKENS_PAGE}`,
      'Haz clic en "Create Token"',
      'Asigna un nombre (ej: torvane) y selecciona scope "Full Account"',
      `Copia el token generado (comienza con ${PREFIX}) y pégalo arriba`,
      "Opcional: si usas un team, agrega el Team ID en el campo Workspace ID",
    ],
    testRequest: VercelClient.testRequest,
    readScope: readVercelScope,
    listScopes: listVercelScopes,
  },
  feed: feedSource(vercelFeed, { useItems: useDeployments, notices: { useItems: useDeployments, itemId: (deployment) => deployment.uid } }),
  dashboardListing: (tagged) => vercelQueries.deployments(tagged),
  dashboard: vercelDashboard,
  useCommandItems: useVercelCommandItems,
  useResources: useVercelResources,
  resourceStates: vercelResourceStates,
  domains: vercelDomains,
};
