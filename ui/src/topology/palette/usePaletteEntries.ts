import { useMemo } from "react";
import { useAppStore } from "../../core/appStore";
import { PROVIDER_TABLE } from "../../providers/table";
import { paletteEntries, type ProviderResources } from "./paletteEntries";

const OFFERING = PROVIDER_TABLE.flatMap(({ id, useResources }) => (useResources ? [{ provider: id, useResources }] : []));

/** The palette's resources from the queries the consoles already poll; no request of its own. */
export function usePaletteEntries() {
  const tokens = useAppStore((state) => state.tokens);
  // The table never changes, so neither does the order of these hooks.
  const lists = OFFERING.map(({ useResources }) => useResources());
  return useMemo(
    () => {
      const groups: ProviderResources[] = OFFERING.map(({ provider }, i) => ({ provider, resources: lists[i] }));
      return paletteEntries(groups, (provider) => tokens[provider] !== "");
    },
    // One dependency per list, each compared by itself.
    [tokens, ...lists],
  );
}
