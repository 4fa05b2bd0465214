import { useMemo } from "react";
import { useShallow } from "zustand/react/shallow";
import { useKoyebApps, useRenderServices, useResendEmails, useVercelDeployments } from "../../providers/queries";
import { useWorkflowStore } from "../../topology/store";
import type { PaletteInputs, PaletteWorkflow } from "./paletteEntries";

const NO_ITEMS: never[] = [];

/** The provider lists the palette searches; they stay subscribed while the palette exists. */
export function usePaletteInputs(): PaletteInputs {
  // Ids and names only, compared by value: a check pass must not redraw the palette.
  const idsAndNames = useWorkflowStore(useShallow((state) => state.workflows.flatMap((w) => [w.id, w.name])));
  const workflows = useMemo(() => {
    const list: PaletteWorkflow[] = [];
    for (let i = 0; i < idsAndNames.length; i += 2) list.push({ id: idsAndNames[i], name: idsAndNames[i + 1] });
    return list;
  }, [idsAndNames]);
  const deployments = useVercelDeployments().data ?? NO_ITEMS;
  const renderServices = useRenderServices().data ?? NO_ITEMS;
  const emails = useResendEmails().data ?? NO_ITEMS;
  const koyebApps = useKoyebApps().data ?? NO_ITEMS;
  return useMemo(
    () => ({ workflows, deployments, renderServices, emails, koyebApps }),
    [workflows, deployments, renderServices, emails, koyebApps],
  );
}
