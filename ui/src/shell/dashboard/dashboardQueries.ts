import type { QueryClient } from "@tanstack/react-query";
import type { AppState } from "../../core/appStore";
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
