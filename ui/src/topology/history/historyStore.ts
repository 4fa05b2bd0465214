import { create } from "zustand";
import { appendResults, importBuckets, type CheckResult, type ImportedBucket } from "../../bridge/history";
import { decodeHistory, HISTORY_KEY, importedBuckets, recordCheck, type HistoryData } from "./history";

/** How often the checks made since the last send go to the host's history. */
export const FLUSH_MS = 10_000;
/** The host takes at most this many results per call; past it the oldest unsent ones go. */
export const MAX_PENDING = 5_000;
const IMPORT_CHUNK = 50_000;

export interface HistorySink {
  append(results: CheckResult[]): Promise<unknown>;
}

interface HistoryState {
  /** This session's checks, in memory. */
  data: HistoryData;
  /** Counts the batches the host has taken: views that read the host's figures read again on it. */
  stored: number;
  record(key: string, ok: boolean, latencyMs: number | null, now: number): void;
  /** Sends what is waiting now (also called by the timer). */
  flush(): Promise<void>;
}

function resultOf(key: string, ok: boolean, latencyMs: number | null, at: number): CheckResult | null {
  const split = key.indexOf(":");
  if (split <= 0) return null;
  return { workflow: key.slice(0, split), node: key.slice(split + 1), at, ok, ...(latencyMs === null ? {} : { latencyMs }) };
}

/**
 * The node histories of the document: each check is kept for the session and sent to the host's
 * history in batches, every `FLUSH_MS`. A batch the host refuses is kept and sent with the next.
 */
export function createHistoryStore(sink: HistorySink | undefined, every = FLUSH_MS) {
  let pending: CheckResult[] = [];
  let timer: ReturnType<typeof setTimeout> | null = null;
  let sending: Promise<void> | null = null;
  const store = create<HistoryState>()((set, get) => ({
    data: {},
    stored: 0,
    record: (key, ok, latencyMs, now) => {
      set({ data: recordCheck(get().data, key, ok, latencyMs, now) });
      const result = resultOf(key, ok, latencyMs, now);
      if (!sink || !result) return;
      pending.push(result);
      if (pending.length > MAX_PENDING) pending = pending.slice(-MAX_PENDING);
      timer ??= setTimeout(() => {
        timer = null;
        void get().flush();
      }, every);
    },
    flush: async () => {
      if (!sink || sending || pending.length === 0) return sending ?? undefined;
      const batch = pending;
      pending = [];
      sending = sink
        .append(batch)
        .then(() => set({ stored: get().stored + 1 }))
        .catch((error) => {
          pending = [...batch, ...pending].slice(-MAX_PENDING);
          console.warn("The check history was not stored; it is sent again with the next batch", error);
        })
        .finally(() => {
          sending = null;
        });
      return sending;
    },
  }));
  return store;
}

/**
 * Brings the history the document kept in local storage over to the host, once: the key goes only
 * when every bucket was taken, so a failed import keeps the local data for the next start.
 */
export async function importLocalHistory(
  storage: Pick<Storage, "getItem" | "removeItem"> | undefined,
  send: (buckets: ImportedBucket[]) => Promise<unknown>,
): Promise<"none" | "imported" | "kept"> {
  let text: string | null = null;
  try {
    text = storage?.getItem(HISTORY_KEY) ?? null;
  } catch {
    return "kept";
  }
  if (text === null) return "none";
  const buckets = importedBuckets(decodeHistory(text));
  try {
    for (let at = 0; at < buckets.length; at += IMPORT_CHUNK) await send(buckets.slice(at, at + IMPORT_CHUNK));
    storage?.removeItem(HISTORY_KEY);
    return "imported";
  } catch (error) {
    console.warn("The former check history stays in local storage until it can be imported", error);
    return "kept";
  }
}

const hasHost = typeof window !== "undefined" && window.__TORVANE__ !== undefined;

// Brought over as the monitor loads this module, before its first batch can be sent.
const imported = hasHost ? importLocalHistory(globalThis.localStorage, importBuckets) : Promise.resolve();

export const useNodeHistory = createHistoryStore(
  hasHost ? { append: (results) => imported.then(() => appendResults(results)) } : undefined,
);
