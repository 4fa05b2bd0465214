import { failureOf } from "../../providers/failure";
import type { PanelProvider } from "./errorMessage";
import { ProviderErrorPanel, StaleDataNotice } from "./ProviderErrorPanel";

/** The part of a query's result that says whether and since when it failed. */
export interface FailingQuery {
  error: unknown;
  data: unknown;
  dataUpdatedAt: number;
  refetch: () => unknown;
}

/**
 * A query's failure as a view shows it: the error panel where nothing was loaded, a notice above
 * the data where earlier data stays on screen, nothing while it has not failed (or was cancelled).
 */
export function QueryFailure({ provider, query, onRetry }: { provider: PanelProvider; query: FailingQuery; onRetry?: () => unknown }) {
  if (query.error === null || query.error === undefined || failureOf(query.error).kind === "cancelled") return null;
  const retry = onRetry ?? (() => query.refetch());
  return query.data === undefined ? (
    <ProviderErrorPanel provider={provider} error={query.error} onRetry={retry} />
  ) : (
    <StaleDataNotice provider={provider} error={query.error} onRetry={retry} updatedAt={query.dataUpdatedAt} />
  );
}

/** Whether a view may say a list is empty: only once it was loaded, never when loading failed. */
export const loadedEmpty = (query: { isSuccess: boolean }, count: number): boolean => query.isSuccess && count === 0;
