import { useMemo } from "react";

/**
 * Each shown item's place in the whole list, for a long table's `places` (see ConsoleTable).
 * A filter hands on the list's own items, so an item is found by identity.
 */
export function usePlaces<T>(all: readonly T[], shown: readonly T[]): number[] {
  const placeOf = useMemo(() => new Map(all.map((item, place) => [item, place])), [all]);
  return useMemo(() => shown.map((item) => placeOf.get(item) ?? 0), [placeOf, shown]);
}
