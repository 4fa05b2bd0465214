import type { PersistStorage, StorageValue } from "zustand/middleware";
import type { WorkflowsData } from "./operations";
import { readStoredText, STORED_VERSION, storedText } from "./storedValue";

export const WORKFLOWS_KEY = "torvane-workflows";
export const UNREADABLE_PREFIX = `${WORKFLOWS_KEY}.unreadable-`;
export const WRITE_DELAY_MS = 500;

/** Where an unreadable stored value went: its backup key, or null when it had to stay in place. */
export type UnreadableNotice = { backupKey: string | null };

export interface WorkflowStorageOptions {
  storage: Pick<Storage, "getItem" | "setItem" | "removeItem">;
  onUnreadable(notice: UnreadableNotice): void;
  now?: () => Date;
}

export interface WorkflowStorage extends PersistStorage<WorkflowsData> {
  /** Writes at once and drops the pending delayed write. */
  saveNow(value: StorageValue<WorkflowsData>): void;
}

/**
 * The workflow store's local storage: one delayed write for a burst of changes, and a stored
 * value that cannot be read is copied aside before anything may overwrite it, so a newer
 * version's data or a damaged text is never lost to the next edit.
 */
export function createWorkflowStorage({
  storage,
  onUnreadable,
  now = () => new Date(),
}: WorkflowStorageOptions): WorkflowStorage {
  let timer: ReturnType<typeof setTimeout> | undefined;
  // Set when an unreadable value could not be copied: then it must stay under its own key.
  let writesSuspended = false;

  const cancelPending = () => {
    clearTimeout(timer);
    timer = undefined;
  };

  const write = (name: string, value: StorageValue<WorkflowsData>) => {
    if (writesSuspended) return;
    try {
      storage.setItem(name, storedText(value.state));
    } catch (error) {
      // The state in memory is still right; the next change tries again.
      console.error("Workflows could not be saved", error);
    }
  };

  const keepAside = (text: string) => {
    const backupKey = UNREADABLE_PREFIX + now().toISOString();
    try {
      storage.setItem(backupKey, text);
      console.warn(`Stored workflows could not be read; kept under "${backupKey}", starting empty`);
      onUnreadable({ backupKey });
    } catch (error) {
      writesSuspended = true;
      console.error("Stored workflows could not be read nor copied aside; they stay in place unsaved", error);
      onUnreadable({ backupKey: null });
    }
  };

  return {
    getItem(name) {
      let text: string | null;
      try {
        text = storage.getItem(name);
      } catch (error) {
        console.error("Stored workflows could not be read", error);
        return null;
      }
      if (text === null) return null;
      const data = readStoredText(text);
      if (data) return { state: data, version: STORED_VERSION };
      keepAside(text);
      return null;
    },
    setItem(name, value) {
      cancelPending();
      timer = setTimeout(() => {
        timer = undefined;
        write(name, value);
      }, WRITE_DELAY_MS);
    },
    removeItem(name) {
      cancelPending();
      if (!writesSuspended) storage.removeItem(name);
    },
    saveNow(value) {
      cancelPending();
      write(WORKFLOWS_KEY, value);
    },
  };
}
