import { useMemo } from "react";
import { useShallow } from "zustand/react/shallow";
import { FIRST_ACCOUNT } from "../../core/accounts";
import { acrossAccounts, markCommandItem } from "../../providers/accountLists";
import { useFirstLabel, useOtherAccountLists } from "../../providers/queries/otherAccounts";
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
  const firstLabels = SEARCHED.map(({ provider }) => useFirstLabel(provider));
  // The other accounts' objects, read under each account beside the shell; labelled with theirs.
  const others = useOtherAccountLists();
  const providers = useMemo(
    (): ProviderItems[] =>
      SEARCHED.map(({ provider }, i) => {
        const parts = (others[provider] ?? []).map(({ account, label, commandItems }) => ({ account, label, items: commandItems }));
        return { provider, items: acrossAccounts({ account: FIRST_ACCOUNT, label: firstLabels[i], items: lists[i] }, parts, markCommandItem) };
      }),
    // One dependency per list, each compared by itself.
    [others, ...firstLabels, ...lists],
  );
  return useMemo(() => ({ workflows, providers }), [workflows, providers]);
}
