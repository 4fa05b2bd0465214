import type { QueryClient } from "@tanstack/react-query";
import { useAppStore, type AppState } from "../../core/appStore";
import { onLongHidden, releaseHidden } from "../../core/hiddenRelease";
import { taggedTokenOf } from "../../providers/queries";
import { PROVIDER_TABLE } from "../../providers/table";

type TokenState = Pick<AppState, "tokens" | "vercelTeamId">;

/** The listings the dashboard's cards read, built from the tokens in `state`. */
export function dashboardQueries(state: TokenState) {
  return PROVIDER_TABLE.flatMap(({ id, dashboardListing }) => (dashboardListing ? [dashboardListing(taggedTokenOf(id, state))] : []));
}

/**
 * Sends the dashboard's requests for every configured provider before the view is drawn; the
 * view's subscriptions then join the fetches under way. Entries still fresh are not asked again.
 */
export function prefetchDashboard(client: QueryClient, state: TokenState): void {
  for (const query of dashboardQueries(state)) {
    if (query.enabled === true) void client.prefetchQuery(query as Parameters<QueryClient["prefetchQuery"]>[0]);
  }
}

/**
 * Once the window has been hidden for a while, drops the cache entries no view reads: the
 * dashboard's listings stay, as the watch and the next show read them. Returns the stop.
 */
export function startHiddenRelease(client: QueryClient): () => void {
  return onLongHidden(document, () => releaseHidden(client, dashboardQueries(useAppStore.getState()).map((query) => query.queryKey)));
}
