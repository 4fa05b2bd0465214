import { create } from "zustand";

/**
 * Alerts silenced for a while from the tray: no toast and no desktop notification until the
 * end, while every record is still kept. The end is stored, so a reload stays silent.
 */

export const ALERTS_MUTED_KEY = "torvane-alerts-muted-until";
export const MUTE_MS = 60 * 60_000;

type StoredValues = Pick<Storage, "getItem" | "setItem" | "removeItem">;

function readUntil(storage: StoredValues | undefined, now: number): number | null {
  try {
    const until = Number(storage?.getItem(ALERTS_MUTED_KEY));
    return Number.isFinite(until) && until > now ? until : null;
  } catch {
    return null;
  }
}

function writeUntil(storage: StoredValues | undefined, until: number | null) {
  try {
    if (until === null) storage?.removeItem(ALERTS_MUTED_KEY);
    else storage?.setItem(ALERTS_MUTED_KEY, String(until));
  } catch {
    // Unwritable storage only forgets the silence at the next start.
  }
}

export interface MuteState {
  /** Milliseconds since the epoch; null while alerts speak. */
  mutedUntil: number | null;
  muteFor(ms: number): void;
  unmute(): void;
}

export function createMuteStore(storage: StoredValues | undefined, now: () => number = Date.now) {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return create<MuteState>()((set, get) => {
    // The silence ends by itself, so whoever shows it hears of the end.
    const endAt = (until: number | null) => {
      clearTimeout(timer);
      if (until !== null) timer = setTimeout(() => get().unmute(), until - now());
    };
    const initial = readUntil(storage, now());
    endAt(initial);
    return {
      mutedUntil: initial,
      muteFor: (ms) => {
        const until = now() + ms;
        writeUntil(storage, until);
        endAt(until);
        set({ mutedUntil: until });
      },
      unmute: () => {
        writeUntil(storage, null);
        endAt(null);
        set({ mutedUntil: null });
      },
    };
  });
}

export const useAlertMute = createMuteStore(globalThis.localStorage);

export const alertsMuted = (): boolean => useAlertMute.getState().mutedUntil !== null;
