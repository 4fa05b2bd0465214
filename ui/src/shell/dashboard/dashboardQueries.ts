import type { QueryClient } from "@tanstack/react-query";
import type { AppState } from "../../core/appStore";
import { koyebQueries, renderQueries, resendQueries, taggedTokenOf, vercelQueries } from "../../providers/queries";

/** How many of the latest deployments and emails the dashboard reads. */
export const RECENT_COUNT = 20;

type TokenState = Pick<AppState, "tokens" | "vercelTeamId">;

/** The listings the dashboard's cards read, built from the tokens in `state`. */
export function dashboardQueries(state: TokenState) {
  return [
    vercelQueries.deployments(taggedTokenOf("vercel", state), RECENT_COUNT),
    renderQueries.services(taggedTokenOf("render", state)),
    resendQueries.emails(taggedTokenOf("resend", state), RECENT_COUNT),
    koyebQueries.services(taggedTokenOf("koyeb", state)),
  ];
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
