import { QueryClient, type QueryKey, type QueryState } from "@tanstack/react-query";
import { within } from "@testing-library/react";
import { expect } from "vitest";
import type { ProviderId } from "../../core/providers";
import { ProviderError } from "../failure";
import { errorPanelTitle, failureReason } from "../failureText";
import type { Listing } from "../listing";

/**
 * What a view finds in the cache for one query: loaded, failed with nothing loaded before, or
 * failed over data fetched `age` ms earlier.
 */
export type Seed =
  | { kind: "loaded"; data: unknown }
  | { kind: "failed"; error: unknown }
  | { kind: "stale"; data: unknown; error: unknown; age: number };

export const loaded = (data: unknown): Seed => ({ kind: "loaded", data });
export const failed = (error: unknown): Seed => ({ kind: "failed", error });
export const stale = (data: unknown, error: unknown, age = 300_000): Seed => ({ kind: "stale", data, error, age });

/** A listing's data as its query holds it, all of the provider's items. */
export const listing = <T>(items: T[]): Listing<T> => ({ items, more: false });

/**
 * A cache that keeps what it was given: drawing a view fetches nothing on its own, so the seeded
 * states are exactly what the view shows. A refetch still runs the query's own fetcher.
 */
export function seededClient(): QueryClient {
  return new QueryClient({
    defaultOptions: { queries: { retry: false, retryOnMount: false, refetchOnMount: false, staleTime: Infinity } },
  });
}

function stateOf(seed: Seed, now: number): QueryState<unknown, unknown> {
  const data = seed.kind === "failed" ? undefined : seed.data;
  const error = seed.kind === "loaded" ? null : seed.error;
  return {
    data,
    dataUpdateCount: data === undefined ? 0 : 1,
    dataUpdatedAt: seed.kind === "stale" ? now - seed.age : seed.kind === "loaded" ? now : 0,
    error,
    errorUpdateCount: error === null ? 0 : 1,
    errorUpdatedAt: error === null ? 0 : now,
    fetchFailureCount: error === null ? 0 : 1,
    fetchFailureReason: error,
    fetchMeta: null,
    isInvalidated: false,
    status: error === null ? "success" : "error",
    fetchStatus: "idle",
  };
}

/** Puts each query of `seeds` in the cache in its state, as if its fetches had gone so. */
export function seedQueries(client: QueryClient, seeds: readonly (readonly [QueryKey, Seed])[], now = Date.now()): void {
  for (const [queryKey, seed] of seeds) {
    client.getQueryCache().build<unknown, unknown>(client, { queryKey }, stateOf(seed, now));
  }
}

/** The four states every list of a view is checked in, by the seed its queries are given. */
export type ViewState = "failed" | "stale" | "empty" | "loaded";
export const VIEW_STATES: readonly ViewState[] = ["failed", "stale", "empty", "loaded"];

/** A query a view reads: its key, the fixture it holds once loaded, and what it holds loaded empty. */
export type ViewQuery = readonly [queryKey: QueryKey, data: unknown, emptyData: unknown];

const SERVER_ERROR = { kind: "status", status: 500 } as const;

/** The provider answering 500 to every one of `queries`, or their fixtures, or nothing. */
export function seedsFor(provider: ProviderId, state: ViewState, queries: readonly ViewQuery[]): [QueryKey, Seed][] {
  const error = new ProviderError(provider, SERVER_ERROR, `${provider} 500`);
  return queries.map(([key, data, emptyData]) => {
    switch (state) {
      case "failed":
        return [key, failed(error)];
      case "stale":
        return [key, stale(data, error)];
      case "empty":
        return [key, loaded(emptyData)];
      case "loaded":
        return [key, loaded(data)];
    }
  });
}

/** What a view says in each state, as texts of its own. */
export interface ViewTexts {
  /** Drawn from the fixtures. */
  loaded: readonly string[];
  /** Said of lists loaded empty. */
  empty: readonly string[];
  /** Figures and counts that may only stand over loaded lists ("Total Apps", "Apps ("). */
  figures?: readonly string[];
}

/**
 * Checks a view against the rule for failures: the panel (title and reason) in place of what
 * failed, a notice with the data's age above data kept from before, the empty texts only over
 * lists loaded empty, and never a failure drawn as an empty list or a figure.
 */
export function expectDrawn(root: HTMLElement, provider: ProviderId, state: ViewState, texts: ViewTexts): void {
  const text = root.textContent ?? "";
  const alerts = within(root).queryAllByRole("alert").map((alert) => alert.textContent ?? "");
  const contains = (part: string) => text.includes(part);
  const { loaded: loadedTexts, empty, figures = [] } = texts;
  if (state === "failed" || state === "stale") {
    const reason = failureReason(provider, SERVER_ERROR);
    expect(alerts.some((alert) => alert.includes(errorPanelTitle(provider)) && alert.includes(reason))).toBe(true);
  } else {
    expect(alerts).toEqual([]);
  }
  if (state === "failed") {
    expect(alerts.some((alert) => alert.includes("Datos de"))).toBe(false);
    expect([...loadedTexts, ...figures].filter(contains)).toEqual([]);
  }
  if (state === "stale") expect(alerts.some((alert) => alert.includes("Datos de hace 5m"))).toBe(true);
  if (state === "stale" || state === "loaded") expect(loadedTexts.filter((part) => !contains(part))).toEqual([]);
  if (state === "empty") expect(empty.filter((part) => !contains(part))).toEqual([]);
  else expect(empty.filter(contains)).toEqual([]);
}
