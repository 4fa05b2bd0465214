import { useMemo } from "react";
import { useShallow } from "zustand/react/shallow";
import { PROVIDER_TABLE } from "../../providers/table";
import { useWorkflowStore } from "../../topology/store";
import type { PaletteInputs, PaletteWorkflow, ProviderItems } from "./paletteEntries";

const SEARCHED = PROVIDER_TABLE.flatMap(({ id, useCommandItems }) => (useCommandItems ? [{ provider: id, useCommandItems }] : []));

/** The provider lists the palette searches; they stay subscribed while the palette exists. */
export function usePaletteInputs(): PaletteInputs {
  // Ids and names only, compared by value: a check pass must not redraw the palette.
  const idsAndNames = useWorkflowStore(useShallow((state) => state.workflows.flatMap((w) => [w.id, w.name])));
  const workflows = useMemo(() => {
    const list: PaletteWorkflow[] = [];
    for (let i = 0; i < idsAndNames.length; i += 2) list.push({ id: idsAndNames[i], name: idsAndNames[i + 1] });
    return list;
  }, [idsAndNames]);
  // The table never changes, so neither does the order of these hooks.
  const lists = SEARCHED.map(({ useCommandItems }) => useCommandItems());
  const providers = useMemo(
    (): ProviderItems[] => SEARCHED.map(({ provider }, i) => ({ provider, items: lists[i] })),
    // One dependency per list, each compared by itself.
    lists,
  );
  return useMemo(() => ({ workflows, providers }), [workflows, providers]);
}
