import { createSyncStoragePersister } from "@tanstack/query-sync-storage-persister";
import { IsRestoringProvider, QueryClient, QueryClientProvider } from "@tanstack/react-query";
import {
  persistQueryClientRestore,
  persistQueryClientSubscribe,
  type Persister,
  type PersistQueryClientOptions,
} from "@tanstack/react-query-persist-client";
import { useEffect, useState, type ReactNode } from "react";
import { settling } from "../core/settling";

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

/** The query cache and its snapshot, read back from local storage from the moment it is opened. */
export interface SnapshotCache {
  client: QueryClient;
  /** Settles once the snapshot has been read back (or found unreadable and removed). */
  restored: Promise<void>;
  isRestored(): boolean;
  /** Writes a snapshot on each change of the cache, from now until the returned stop. */
  persist(): () => void;
}

/**
 * Starts reading the snapshot back into the client at once: the document opens its cache before
 * React's first frame, so a returning user's dashboard is drawn from it in that frame.
 */
export function openSnapshotCache(client: QueryClient, storage: Storage = window.localStorage): SnapshotCache {
  const options = { ...snapshotOptions(createSnapshotPersister(storage)), queryClient: client };
  // An unreadable snapshot is already removed: the cache starts empty.
  const restore = settling(persistQueryClientRestore(options).catch(() => undefined));
  return { client, restored: restore.done, isRestored: restore.ended, persist: () => persistQueryClientSubscribe(options) };
}

/**
 * The document's one query cache. Queries wait while the snapshot is read back, so entries it
 * brings fresh are not asked again; snapshots are written once it is back. Without an opened
 * cache, one is opened for `client` (or a new client) on the first draw.
 */
export function QueryProvider({ children, client, cache }: { children: ReactNode; client?: QueryClient; cache?: SnapshotCache }) {
  const [snapshot] = useState(() => cache ?? openSnapshotCache(client ?? createQueryClient()));
  const [restoring, setRestoring] = useState(() => !snapshot.isRestored());
  useEffect(() => {
    let stop: (() => void) | undefined;
    let live = true;
    void snapshot.restored.then(() => {
      if (!live) return;
      setRestoring(false);
      stop = snapshot.persist();
    });
    return () => {
      live = false;
      stop?.();
    };
  }, [snapshot]);
  return (
    <QueryClientProvider client={snapshot.client}>
      <IsRestoringProvider value={restoring}>{children}</IsRestoringProvider>
    </QueryClientProvider>
  );
}
