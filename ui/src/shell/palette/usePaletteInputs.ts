import { useMemo } from "react";
import { useKoyebApps, useRenderServices, useResendEmails, useVercelDeployments } from "../../providers/queries";
import type { PaletteInputs } from "./paletteEntries";

const NO_ITEMS: never[] = [];

/** The provider lists the palette searches; they stay subscribed while the palette exists. */
export function usePaletteInputs(): PaletteInputs {
  const deployments = useVercelDeployments(20).data ?? NO_ITEMS;
  const renderServices = useRenderServices().data ?? NO_ITEMS;
  const emails = useResendEmails(20).data ?? NO_ITEMS;
  const koyebApps = useKoyebApps().data ?? NO_ITEMS;
  return useMemo(
    () => ({ deployments, renderServices, emails, koyebApps }),
    [deployments, renderServices, emails, koyebApps],
  );
}
