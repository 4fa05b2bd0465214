import { IsRestoringProvider, QueryClient, QueryClientProvider, type DehydratedState } from "@tanstack/react-query";
import {
  persistQueryClientRestore,
  persistQueryClientSubscribe,
  type PersistedClient,
  type Persister,
  type PersistQueryClientOptions,
} from "@tanstack/react-query-persist-client";
import { useEffect, useState, type ReactNode } from "react";
import { settling } from "../core/settling";
import { failureOf } from "./failure";
import { fittingMs, type InFlightRule, type PolledQuery } from "./polling";
import { readSnapshot } from "./snapshotShapes";

export const QUERY_CACHE_STORAGE_KEY = "TORVANE_QUERY_CACHE";
const DAY_MS = 86_400_000;
/** The interval of a definition that names none, while the window is shown and nothing moves. */
export const POLL_MS = 60_000;
const RETRIES = 2;

/**
 * Whether a failed fetch is worth another attempt a second or two later: no answer, or a server's
 * error. A refused token, a rate limit or an unreadable answer stays as it is until someone acts
 * or the limit ends, so asking again at once would only cost requests.
 */
export function worthRetrying(error: unknown): boolean {
  const failure = failureOf(error);
  return failure.kind === "network" || (failure.kind === "status" && failure.status >= 500);
}

/** How long after a rate limit's end its query asks again, so that the request leaves after it. */
export const AFTER_LIMIT_MS = 1_000;

/** The part of a query entry its poll interval is computed from. */
type LimitedQuery = PolledQuery & { state: { status: string; error: unknown } };

type Poll = (query: LimitedQuery) => number;

/** The wait until just after the limit a query failed with ends, where its end is known. */
function afterLimit(query: LimitedQuery): number | null {
  const failure = query.state.status === "error" ? failureOf(query.state.error) : null;
  if (failure?.kind !== "rate-limited" || failure.retryAt === null) return null;
  return Math.max(failure.retryAt - Date.now(), 0) + AFTER_LIMIT_MS;
}

// One poll per interval, so that a definition built again on each draw hands the cache the same one.
const polls = new Map<number, Poll>();

/**
 * Polling every `intervalMs`, except that a query failed as rate-limited with a known end asks
 * again right after that end (and from then on polls as before).
 */
export function pollAfterLimit(intervalMs: number): Poll {
  let poll = polls.get(intervalMs);
  if (poll === undefined) {
    poll = (query) => afterLimit(query) ?? intervalMs;
    polls.set(intervalMs, poll);
  }
  return poll;
}

const fitting = new Map<number, Poll>();
const fittingByRule = new WeakMap<InFlightRule<never>, Map<number, Poll>>();

/**
 * Polling at `quietMs` as the moment allows (`polling.ts`): quicker for a deployment list whose
 * provider has one in progress (`rule` makes it one), slower with the window hidden; after a rate
 * limit with a known end, right after that end.
 */
export function pollFitting<T>(quietMs: number, rule?: InFlightRule<T>): Poll {
  const table = rule === undefined ? fitting : (fittingByRule.get(rule as InFlightRule<never>) ?? new Map<number, Poll>());
  if (rule !== undefined) fittingByRule.set(rule as InFlightRule<never>, table);
  let poll = table.get(quietMs);
  if (poll === undefined) {
    poll = (query) => afterLimit(query) ?? fittingMs(quietMs, query, rule);
    table.set(quietMs, poll);
  }
  return poll;
}

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: 30_000,
        refetchInterval: pollFitting(POLL_MS),
        // The window is often hidden in the tray; the monitor keeps watching all the same.
        refetchIntervalInBackground: true,
        refetchOnWindowFocus: false,
        refetchOnMount: true,
        retry: (failures, error) => failures < RETRIES && worthRetrying(error),
        retryDelay: (attempt) => Math.min(1000 * 2 ** attempt, 10_000),
        gcTime: DAY_MS,
      },
      mutations: { retry: false },
    },
  });
}

/** Entries whose definition says their data holds secrets stay in memory only. */
export const holdsSecrets = (query: { meta?: Record<string, unknown> }): boolean => query.meta?.holdsSecrets === true;

/** Every entry that holds data is written, a failed one with the data it still shows. */
const shouldPersist = (query: { state: { data: unknown }; meta?: Record<string, unknown> }) =>
  query.state.data !== undefined && !holdsSecrets(query);

type SnapshotEntry = DehydratedState["queries"][number];

/**
 * An entry as the snapshot keeps it: its last good data, a success of the time that data arrived.
 * A failure since is left out; the next start asks again anyway, the data being old by then.
 */
function asStored(entry: SnapshotEntry): SnapshotEntry {
  const cleared = { error: null, errorUpdatedAt: 0, errorUpdateCount: 0, fetchFailureCount: 0, fetchFailureReason: null };
  return { ...entry, state: { ...entry.state, ...cleared, status: "success", fetchStatus: "idle", fetchMeta: null } };
}

/** What a snapshot tells the next start, apart from the times it and its data were taken. */
const contentOf = (entries: SnapshotEntry[]) => JSON.stringify(entries.map((entry) => [entry.queryHash, entry.state.data]));

const WRITE_THROTTLE_MS = 1000;
/** An unchanged snapshot is still written this often, so that it does not expire while its data is current. */
const REWRITE_UNCHANGED_MS = 3_600_000;

/**
 * The snapshot in local storage, written at most once a second and only when it would tell the
 * next start something new: a poll that brought the same data leaves the stored text alone, or
 * the storage log would grow by a whole snapshot a minute for as long as the window is open.
 * A snapshot that cannot be read is removed without a word: the cache starts empty and fills from
 * the providers; an entry whose data has another form than its key's is left out of it.
 */
export function createSnapshotPersister(storage: Storage): Persister {
  let latest: PersistedClient | undefined;
  let written: { content: string; at: number } | undefined;

  function write(snapshot: PersistedClient) {
    const queries = snapshot.clientState.queries.map(asStored);
    const content = contentOf(queries);
    if (written?.content === content && snapshot.timestamp - written.at < REWRITE_UNCHANGED_MS) return;
    try {
      storage.setItem(QUERY_CACHE_STORAGE_KEY, JSON.stringify({ ...snapshot, clientState: { mutations: [], queries } }));
      written = { content, at: snapshot.timestamp };
    } catch {
      // Refused (storage full): this snapshot is dropped and the next change tries again.
    }
  }

  function writeLatest() {
    const snapshot = latest;
    latest = undefined;
    if (snapshot !== undefined) write(snapshot);
  }

  return {
    // The first request after a quiet second schedules the write; later ones only replace what it writes.
    persistClient: (snapshot) => {
      if (latest === undefined) setTimeout(writeLatest, WRITE_THROTTLE_MS);
      latest = snapshot;
    },
    restoreClient: () => {
      const text = storage.getItem(QUERY_CACHE_STORAGE_KEY);
      if (text === null) return undefined;
      const snapshot = readSnapshot(text);
      if (snapshot === undefined) storage.removeItem(QUERY_CACHE_STORAGE_KEY);
      return snapshot;
    },
    removeClient: () => {
      written = undefined;
      storage.removeItem(QUERY_CACHE_STORAGE_KEY);
    },
  };
}

export function snapshotOptions(persister: Persister): Omit<PersistQueryClientOptions, "queryClient"> {
  return {
    persister,
    maxAge: DAY_MS,
    // A snapshot is read back only by the build that wrote it: another build's decoders may have
    // returned other forms for the same keys.
    buster: __TORVANE_VERSION__,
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
