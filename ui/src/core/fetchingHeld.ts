import { useQueryClient, type QueryKey } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { SPINNER_DELAY_MS } from "./useHeldFor";

/**
 * True once some query under `prefix` has been fetching for `delayMs`, false as soon as none is.
 * It watches the cache outside React, so a poll that answers sooner draws nothing at all: reading
 * a query's `isFetching` would draw its reader twice a poll, at the start and at the end.
 */
export function useFetchingHeld(prefix: QueryKey, delayMs = SPINNER_DELAY_MS): boolean {
  const client = useQueryClient();
  const [held, setHeld] = useState(false);
  const key = JSON.stringify(prefix);
  useEffect(() => {
    const queryKey = JSON.parse(key) as QueryKey;
    const fetching = () => client.isFetching({ queryKey }) > 0;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const check = () => {
      if (!fetching()) {
        clearTimeout(timer);
        timer = undefined;
        setHeld(false);
      } else if (timer === undefined) {
        timer = setTimeout(() => setHeld(fetching()), delayMs);
      }
    };
    check();
    const stop = client.getQueryCache().subscribe(check);
    return () => {
      stop();
      clearTimeout(timer);
    };
  }, [client, key, delayMs]);
  return held;
}

/**
 * Keeps a query observed, and so polled, by a component that draws nothing of it. Only its data
 * is read, which structural sharing keeps the same through a poll that brings equal answers, so
 * the component is not drawn again for the query's fetches.
 */
export function useObserved(result: { data: unknown }): void {
  void result.data;
}
