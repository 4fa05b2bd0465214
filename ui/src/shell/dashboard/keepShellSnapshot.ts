import { useEffect, useRef } from "react";
import { useAppStore } from "../../core/appStore";
import { storeSnapshot, takeSnapshot } from "../shellSnapshot";

/** How long the dashboard stays as it is before its snapshot is kept: its motion has ended by then. */
const SNAPSHOT_SETTLE_MS = 1500;

/**
 * Keeps the next start's first snapshot: the shell as the dashboard draws it, once it has drawn
 * what it has (no card still loading) and has not changed for a moment. Polls that bring the same
 * data do not redraw the view, so an idle dashboard takes no snapshot; an unchanged one is not
 * written again.
 */
export function useKeepShellSnapshot(drawn: boolean): void {
  const kept = useRef("");
  useEffect(() => {
    if (!drawn) return;
    const timer = setTimeout(() => {
      // The view may be on its way out, fading, when the time comes.
      if (useAppStore.getState().activeView !== "dashboard") return;
      const snapshot = takeSnapshot(document);
      if (snapshot === null || snapshot.markup === kept.current) return;
      kept.current = snapshot.markup;
      storeSnapshot(window.localStorage, snapshot);
    }, SNAPSHOT_SETTLE_MS);
    return () => clearTimeout(timer);
  });
}
