import { create } from "zustand";
import { decodeHistory, encodeHistory, HISTORY_KEY, recordCheck, withinBound, type HistoryData } from "./history";

function readStored(storage: Storage | undefined): HistoryData {
  try {
    return decodeHistory(storage?.getItem(HISTORY_KEY) ?? null);
  } catch {
    return {};
  }
}

interface HistoryState {
  data: HistoryData;
  record(key: string, ok: boolean, latencyMs: number | null, now: number): void;
}

/** The node histories of the document, saved after each batch of checks within the size bound. */
export function createHistoryStore(storage: Storage | undefined) {
  let saving = false;
  return create<HistoryState>()((set, get) => ({
    data: readStored(storage),
    record: (key, ok, latencyMs, now) => {
      set({ data: recordCheck(get().data, key, ok, latencyMs, now) });
      if (saving) return;
      saving = true;
      // One write for all the nodes of a pass.
      queueMicrotask(() => {
        saving = false;
        const bounded = withinBound(get().data);
        set({ data: bounded });
        try {
          storage?.setItem(HISTORY_KEY, encodeHistory(bounded));
        } catch {
          // A full storage keeps this session's history in memory only.
        }
      });
    },
  }));
}

export const useNodeHistory = createHistoryStore(globalThis.localStorage);
