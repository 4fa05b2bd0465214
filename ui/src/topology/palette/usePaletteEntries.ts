import { useMemo } from "react";
import { FIRST_ACCOUNT } from "../../core/accounts";
import { acrossAccounts, markResource } from "../../providers/accountLists";
import { useAccountTokens } from "../../providers/queries/shared";
import { useFirstLabel, useOtherAccountLists } from "../../providers/queries/otherAccounts";
import { PROVIDER_TABLE } from "../../providers/table";
import { paletteEntries, type ProviderResources } from "./paletteEntries";

const OFFERING = PROVIDER_TABLE.flatMap(({ id, useResources }) => (useResources ? [{ provider: id, useResources }] : []));

/** The palette's resources from the queries the consoles already poll; no request of its own. */
export function usePaletteEntries() {
  // The table never changes, so neither does the order of these hooks.
  const lists = OFFERING.map(({ useResources }) => useResources());
  const firstLabels = OFFERING.map(({ provider }) => useFirstLabel(provider));
  const configured = OFFERING.map(({ provider }) => useAccountTokens(provider).length > 0);
  // The other accounts' resources, read under each account beside the shell; labelled with theirs.
  const others = useOtherAccountLists();
  return useMemo(
    () => {
      const groups: ProviderResources[] = OFFERING.map(({ provider }, i) => {
        const parts = (others[provider] ?? []).map(({ account, label, resources }) => ({ account, label, items: resources }));
        return { provider, resources: acrossAccounts({ account: FIRST_ACCOUNT, label: firstLabels[i], items: lists[i] }, parts, markResource) };
      });
      const withToken = new Set(OFFERING.filter((_, i) => configured[i]).map(({ provider }) => provider));
      return paletteEntries(groups, (provider) => withToken.has(provider));
    },
    // One dependency per list, each compared by itself.
    [others, ...configured, ...firstLabels, ...lists],
  );
}
