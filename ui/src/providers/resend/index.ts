import type { ProviderDescriptor } from "../descriptor";
import { feedSource } from "../events";
import { useResendCommandItems, useResendResources } from "./palette";
import { resendDashboard } from "./card";
import { ResendClient } from "./client";
import { resendFeed } from "./events";
import { useResendEmails } from "./queries";
import { resendQueries } from "./queries";

const PREFIX = "re_";
const API_KEYS_PAGE = "https://resend.com/api-keys";

export const resend: ProviderDescriptor = {
  id: "resend",
  tokenHint: "Verifica el API key en el dashboard → API Keys.",
  settings: {
    fieldLabel: "API Key",
    placeholder: `${PREFIX}...`,
    docsUrl: API_KEYS_PAGE,
    helpInstructions: [
      `Ve a ${API_KEYS_PAGE}`,
      'Haz clic en "Create API Key"',
      'Selecciona los permisos necesarios (al menos "Email" y "Domain")',
      `Copia la clave generada (comienza con ${PREFIX}) y pégala arriba`,
    ],
    testRequest: ResendClient.testRequest,
  },
  feed: feedSource(resendFeed, { useItems: () => useResendEmails().data }),
  dashboardListing: (tagged) => resendQueries.emails(tagged),
  dashboard: resendDashboard,
  useCommandItems: useResendCommandItems,
  useResources: useResendResources,
};
