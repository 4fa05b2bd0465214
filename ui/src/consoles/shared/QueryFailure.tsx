import { failureOf } from "../../providers/failure";
import { retryQuery } from "../../providers/queries/shared";
import type { PanelProvider } from "../../providers/failureText";
import { ProviderErrorPanel, StaleDataNotice } from "./ProviderErrorPanel";

/** The part of a query's result that says whether and since when it failed. */
export interface FailingQuery {
  error: unknown;
  data: unknown;
  dataUpdatedAt: number;
  refetch: () => unknown;
}

const failed = (query: FailingQuery): boolean =>
  query.error !== null && query.error !== undefined && failureOf(query.error).kind !== "cancelled";

/** Whether a query failed with nothing loaded: the view shows the panel in place of its content. */
export const failedWithoutData = (query: FailingQuery): boolean => failed(query) && query.data === undefined;

const NO_FAILURE: FailingQuery = { error: null, data: undefined, dataUpdatedAt: 0, refetch: () => undefined };

/**
 * The failure of what needs several queries, as one: the first that failed with nothing loaded,
 * else the first that failed over earlier data; retrying asks again every one that failed.
 */
export function firstFailure(queries: readonly FailingQuery[]): FailingQuery {
  const failing = queries.filter(failed);
  const shown = failing.find((query) => query.data === undefined) ?? failing[0];
  if (shown === undefined) return NO_FAILURE;
  return {
    error: shown.error,
    data: shown.data,
    dataUpdatedAt: shown.dataUpdatedAt,
    refetch: () => Promise.all(failing.map((query) => query.refetch())),
  };
}

/**
 * A query's failure as a view shows it: the error panel where nothing was loaded, a notice above
 * the data where earlier data stays on screen, nothing while it has not failed (or was cancelled).
 */
export function QueryFailure({ provider, query, onRetry }: { provider: PanelProvider; query: FailingQuery; onRetry?: () => unknown }) {
  if (!failed(query)) return null;
  const retry = onRetry ?? (() => retryQuery(provider, query));
  return query.data === undefined ? (
    <ProviderErrorPanel provider={provider} error={query.error} onRetry={retry} />
  ) : (
    <StaleDataNotice provider={provider} error={query.error} onRetry={retry} updatedAt={query.dataUpdatedAt} />
  );
}

/** Whether a view may say a list is empty: only once it was loaded, never when loading failed. */
export const loadedEmpty = (query: { isSuccess: boolean }, count: number): boolean => query.isSuccess && count === 0;

/**
 * A list's title with its count in brackets, only once the count is known: a list still loading or
 * that failed to load has none to give. `more`: the provider holds more than were handed over.
 */
export const withCount = (title: string, count: number | undefined, more = false): string =>
  count === undefined ? title : `${title} (${count}${more ? "+" : ""})`;
