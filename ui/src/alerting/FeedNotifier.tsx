import { useEffect, useRef } from "react";
import { useAppStore } from "../core/appStore";
import { sendCandidate } from "./desktopNotifier";
import { useDesktopSettings } from "./desktopSettings";
import { WATCHED, freshFeedNotices, newFeedMemory } from "./feedNotices";

function WatchFeed() {
  // The table never changes, so neither does the order of these hooks.
  const lists = WATCHED.map(({ notices }) => notices.useItems());
  const memory = useRef(newFeedMemory());
  useEffect(
    () => {
      const watched = Object.fromEntries(WATCHED.map(({ rule }, i) => [rule.input, lists[i]]));
      for (const notice of freshFeedNotices(memory.current, watched)) sendCandidate(useAppStore, notice);
    },
    // One dependency per list, each compared by itself.
    lists,
  );
  return null;
}

/** Keeps the provider lists read while desktop notifications are on, so news reaches the desktop from any view. */
export function FeedNotifier() {
  const enabled = useDesktopSettings((state) => state.enabled);
  return enabled ? <WatchFeed /> : null;
}
