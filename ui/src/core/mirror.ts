// A copy of the user's workflows and settings in a file of the host's. WebKit may drop a local
// storage it cannot open (a full disk, a damaged database); the next start then finds local
// storage empty, and the copy brings the data back before any store reads it.

/** The local-storage keys that hold user data; caches (node history, snapshots) are left out. */
export const MIRROR_KEYS = [
  "torvane-workflows",
  "torvane-has-seen-onboarding",
  "torvane-desktop-notifications",
  "torvane-vercel-team-id",
  "torvane-accounts",
] as const;

export type MirrorKey = (typeof MIRROR_KEYS)[number];

/** Key → the text local storage holds under it. */
export type MirrorTexts = Partial<Record<MirrorKey, string>>;

/** The host's side: `value` is the stored text as a JSON text, null to forget the key. */
export interface MirrorHost {
  read(): Promise<unknown>;
  write(key: MirrorKey, value: string | null): Promise<unknown>;
}

const isMirrorKey = (key: string): key is MirrorKey => (MIRROR_KEYS as readonly string[]).includes(key);

/** The texts of a `mirror.read` answer; an entry of another key or shape is dropped. */
export function mirroredTexts(answer: unknown): MirrorTexts {
  const entries = (answer as { entries?: unknown } | null)?.entries;
  if (typeof entries !== "object" || entries === null) return {};
  const texts: MirrorTexts = {};
  for (const [key, value] of Object.entries(entries)) {
    if (!isMirrorKey(key) || typeof value !== "string") continue;
    try {
      const text: unknown = JSON.parse(value);
      if (typeof text === "string") texts[key] = text;
    } catch {
      // A damaged file is no copy.
    }
  }
  return texts;
}

/**
 * What to put back: everything mirrored, but only when local storage holds none of the keys (as
 * after WebKit dropped it) and the mirror holds something. A profile with any of its user data
 * left keeps it as it is; a real first run has no mirror and stays a first run.
 */
export function restorePlan(storage: Pick<Storage, "getItem">, mirrored: MirrorTexts): MirrorTexts {
  if (Object.keys(mirrored).length === 0) return {};
  return MIRROR_KEYS.some((key) => storage.getItem(key) !== null) ? {} : mirrored;
}

export interface RestoreResult {
  /** What the mirror holds (empty when it could not be read): the writer's start. */
  mirrored: MirrorTexts;
  /** True when local storage was filled from the mirror, for the user to be told once. */
  restored: boolean;
}

/** Restores local storage from the mirror when it came back empty. */
export async function restoreFromMirror(
  storage: Pick<Storage, "getItem" | "setItem">,
  host: Pick<MirrorHost, "read">,
): Promise<RestoreResult> {
  let mirrored: MirrorTexts;
  try {
    mirrored = mirroredTexts(await host.read());
  } catch (error) {
    console.error("The local copy of workflows and settings could not be read", error);
    return { mirrored: {}, restored: false };
  }
  const plan = Object.entries(restorePlan(storage, mirrored));
  if (plan.length === 0) return { mirrored, restored: false };
  try {
    for (const [key, text] of plan) storage.setItem(key, text);
  } catch (error) {
    // Storage that refuses the restore stays empty; the copy stays as it was for the next start.
    console.error("Workflows and settings could not be restored from the local copy", error);
    return { mirrored, restored: false };
  }
  return { mirrored, restored: true };
}

export const MIRROR_WRITE_DELAY_MS = 1000;

interface Source {
  read(): string | null;
}

export interface MirrorWriter {
  /**
   * Mirrors `key`: `read` gives the text to keep (null: nothing worth keeping), `subscribe` calls
   * back on every change of the store it comes from. The first write compares at once.
   */
  source(key: MirrorKey, read: () => string | null, subscribe: (listener: () => void) => unknown): void;
  /** Writes what changed now instead of at the end of the delay. */
  flush(): void;
}

/**
 * Writes changed keys at most once per delay: changes made during the delay (typing, a drag)
 * go in one write. `known` is what the mirror already holds; a key whose text equals it is not
 * written, and a failed write is tried again with the next change.
 */
export function createMirrorWriter(
  host: Pick<MirrorHost, "write">,
  known: MirrorTexts,
  { delayMs = MIRROR_WRITE_DELAY_MS } = {},
): MirrorWriter {
  const written = new Map<MirrorKey, string | null>(MIRROR_KEYS.map((key) => [key, known[key] ?? null]));
  const sources = new Map<MirrorKey, Source>();
  const dirty = new Set<MirrorKey>();
  let timer: ReturnType<typeof setTimeout> | undefined;

  const writeOne = (key: MirrorKey, text: string | null) => {
    written.set(key, text);
    host.write(key, text === null ? null : JSON.stringify(text)).catch((error: unknown) => {
      // Unknown now: the next change of this key writes it again.
      if (written.get(key) === text) written.delete(key);
      console.error(`The local copy of ${key} was not written`, error);
    });
  };

  const flush = () => {
    clearTimeout(timer);
    timer = undefined;
    for (const key of dirty) {
      const text = sources.get(key)?.read() ?? null;
      if (!written.has(key) || written.get(key) !== text) writeOne(key, text);
    }
    dirty.clear();
  };

  const changed = (key: MirrorKey) => {
    dirty.add(key);
    timer ??= setTimeout(flush, delayMs);
  };

  return {
    source(key, read, subscribe) {
      sources.set(key, { read });
      subscribe(() => changed(key));
      changed(key);
    },
    flush,
  };
}
