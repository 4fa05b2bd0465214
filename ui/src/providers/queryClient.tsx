import { createSyncStoragePersister } from "@tanstack/query-sync-storage-persister";
import { QueryClient } from "@tanstack/react-query";
import { PersistQueryClientProvider, type Persister, type PersistQueryClientOptions } from "@tanstack/react-query-persist-client";
import { createContext, useContext, useState, type ReactNode } from "react";

export const QUERY_CACHE_STORAGE_KEY = "TORVANE_QUERY_CACHE";
const DAY_MS = 86_400_000;

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: 30_000,
        refetchInterval: 60_000,
        // The window is often hidden in the tray; the monitor keeps watching all the same.
        refetchIntervalInBackground: true,
        refetchOnWindowFocus: false,
        refetchOnMount: true,
        retry: 2,
        retryDelay: (attempt) => Math.min(1000 * 2 ** attempt, 10_000),
        gcTime: DAY_MS,
      },
      mutations: { retry: false },
    },
  });
}

/** Entries whose data holds environment-variable values stay in memory only. */
export function holdsSecrets(queryKey: readonly unknown[]): boolean {
  const [provider, kind] = queryKey;
  return (provider === "vercel" && kind === "project-env") || (provider === "render" && kind === "envvars");
}

const shouldPersist = (query: { state: { status: string }; queryKey: readonly unknown[] }) => query.state.status === "success" && !holdsSecrets(query.queryKey);

/**
 * The snapshot in local storage, written at most once a second. A snapshot that cannot be read is
 * removed without a word: the cache starts empty and fills from the providers.
 */
export function createSnapshotPersister(storage: Storage): Persister {
  const base = createSyncStoragePersister({
    storage,
    key: QUERY_CACHE_STORAGE_KEY,
    throttleTime: 1000,
    // A refused write (storage full) drops that snapshot; the next change tries again.
    retry: () => undefined,
  });
  return {
    ...base,
    restoreClient: async () => {
      try {
        const restored = await base.restoreClient();
        if (restored === undefined || (typeof restored === "object" && restored !== null)) return restored;
      } catch {
        // unreadable: removed below
      }
      await base.removeClient();
      return undefined;
    },
  };
}

export function snapshotOptions(persister: Persister): Omit<PersistQueryClientOptions, "queryClient"> {
  return {
    persister,
    maxAge: DAY_MS,
    buster: "",
    dehydrateOptions: { shouldDehydrateQuery: shouldPersist, shouldDehydrateMutation: () => false },
  };
}

/** Settles once the snapshot has been read back (or found unreadable); a cache without one is ready at once. */
const CacheRestored = createContext<Promise<void>>(Promise.resolve());

export const useCacheRestored = (): Promise<void> => useContext(CacheRestored);

function restoreSignal(): { restored: Promise<void>; settle: () => void } {
  let settle = () => {};
  const restored = new Promise<void>((resolve) => {
    settle = resolve;
  });
  return { restored, settle };
}

/** The document's one query cache, restored from local storage before any query fetches. */
export function QueryProvider({ children, client }: { children: ReactNode; client?: QueryClient }) {
  const [queryClient] = useState(() => client ?? createQueryClient());
  const [options] = useState(() => snapshotOptions(createSnapshotPersister(window.localStorage)));
  const [{ restored, settle }] = useState(restoreSignal);
  return (
    <PersistQueryClientProvider client={queryClient} persistOptions={options} onSuccess={settle} onError={settle}>
      <CacheRestored.Provider value={restored}>{children}</CacheRestored.Provider>
    </PersistQueryClientProvider>
  );
}
