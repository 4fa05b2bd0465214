import { useQueries, type UseQueryOptions } from "@tanstack/react-query";
import { FEED_RULES } from "../alerting/eventFeed";
import { useAppStore } from "../core/appStore";
import { dashboardQueries } from "./dashboard/dashboardQueries";

/**
 * Keeps every provider's watched lists read whichever view is shown: the dashboard's listings and
 * the lists the alerts' feed reads. A list polls only while something observes it, and a console
 * or the topology view observes only its own provider's. Nothing here draws, so no answer redraws it.
 */
export function ListWatch() {
  const tokens = useAppStore((state) => state.tokens);
  const vercelTeamId = useAppStore((state) => state.vercelTeamId);
  const listings = dashboardQueries({ tokens, vercelTeamId }) as UseQueryOptions[];
  useQueries({ queries: listings.map((query) => ({ ...query, notifyOnChangeProps: [] })) });
  // The table never changes, so neither does the order of these hooks.
  for (const rule of FEED_RULES) rule.useItems();
  return null;
}
