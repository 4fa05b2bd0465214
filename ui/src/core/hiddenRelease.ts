import { hashKey, type QueryClient, type QueryKey } from "@tanstack/react-query";

/** How long the window stays hidden before the document gives back what it can rebuild. */
export const RELEASE_AFTER_MS = 120_000;

/** The part of a cache entry the choice reads. */
export interface CachedEntry {
  queryHash: string;
  observers: readonly unknown[];
}

/**
 * The entries a long-hidden window can drop: those no mounted view reads (the shell stays
 * mounted, so the view on screen keeps its own), apart from the watched lists in `kept`, which
 * the dashboard draws from the moment it is shown again. A dropped entry is fetched again by the
 * view that next reads it, as on a first visit.
 */
export function releasable<E extends CachedEntry>(entries: readonly E[], kept: ReadonlySet<string>): E[] {
  return entries.filter((entry) => entry.observers.length === 0 && !kept.has(entry.queryHash));
}

/** Drops the releasable entries of `client` now; `keptKeys` are the watched lists' keys. */
export function releaseHidden(client: QueryClient, keptKeys: readonly QueryKey[]): number {
  const cache = client.getQueryCache();
  const dropped = releasable(cache.getAll(), new Set(keptKeys.map((key) => hashKey(key))));
  for (const query of dropped) cache.remove(query);
  return dropped.length;
}

/**
 * Calls `release` once the document has been hidden for `afterMs` without being shown in
 * between, once per hiding; returns the stop. Being shown again needs nothing: the views on
 * screen were never unmounted and fetch what they miss.
 */
export function onLongHidden(doc: Document, release: () => void, afterMs = RELEASE_AFTER_MS): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const follow = () => {
    clearTimeout(timer);
    timer = doc.visibilityState === "hidden" ? setTimeout(release, afterMs) : undefined;
  };
  follow();
  doc.addEventListener("visibilitychange", follow);
  return () => {
    clearTimeout(timer);
    doc.removeEventListener("visibilitychange", follow);
  };
}
