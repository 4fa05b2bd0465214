import { useCallback, useEffect, useRef, useState } from "react";
import * as updaterBridge from "../../bridge/updater";
import { errorText } from "../../bridge/invoke";
import { afterEvent, NO_PROGRESS } from "./downloadProgress";

export interface UpdaterState {
  updateAvailable: boolean;
  version: string | null;
  downloading: boolean;
  progress: number;
  /** Why the last installation failed; the offer stands so it can be tried again. */
  error: string | null;
}

const INITIAL: UpdaterState = { updateAvailable: false, version: null, downloading: false, progress: 0, error: null };

/**
 * Checks once for a newer release, and installs it and restarts when asked. A failed download
 * or installation shows its text and offers the button again instead of leaving the progress
 * line up until the next start.
 */
export function useUpdater(host: typeof updaterBridge = updaterBridge) {
  const [state, setState] = useState(INITIAL);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    host.checkForUpdate().then(
      (record) => {
        if (mounted.current && record) setState((s) => ({ ...s, updateAvailable: true, version: record.version }));
      },
      () => {},
    );
    return () => {
      mounted.current = false;
    };
  }, [host]);

  const installUpdate = useCallback(async () => {
    let record: updaterBridge.UpdateRecord | null;
    try {
      record = await host.checkForUpdate();
    } catch {
      return;
    }
    if (!record) return;
    let counters = NO_PROGRESS;
    setState((s) => ({ ...s, downloading: true, progress: 0, error: null }));
    try {
      await host.downloadAndInstall(record.rid, (event) => {
        counters = afterEvent(counters, event);
        if (mounted.current) setState((s) => ({ ...s, progress: counters.progress }));
      });
      await host.restart();
    } catch (error) {
      if (mounted.current) setState((s) => ({ ...s, downloading: false, error: errorText(error) }));
    }
  }, [host]);

  return { ...state, installUpdate };
}
