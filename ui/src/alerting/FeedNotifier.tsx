import { useEffect, useRef } from "react";
import { useAppStore } from "../core/appStore";
import { sendCandidate } from "./desktopNotifier";
import { useDesktopSettings } from "./desktopSettings";
import { useFirstLabel, useOtherAccountLists, type AccountLists } from "../providers/queries/otherAccounts";
import { WATCHED, freshFeedNotices, newFeedMemory, type WatchedAccounts } from "./feedNotices";

/** The other accounts' watched lists (read beside the shell), by rule input. */
function watchedAccounts(others: Partial<Record<string, readonly AccountLists[]>>, firstLabels: readonly string[]): WatchedAccounts {
  return Object.fromEntries(
    WATCHED.flatMap(({ provider, rule }, i) => {
      const lists = others[provider] ?? [];
      if (lists.length === 0) return [];
      return [[rule.input, { first: firstLabels[i], others: lists.map(({ account, label, noticeItems }) => ({ account, label, items: noticeItems })) }]];
    }),
  );
}

function WatchFeed() {
  // The table never changes, so neither does the order of these hooks.
  const lists = WATCHED.map(({ notices }) => notices.useItems());
  const firstLabels = WATCHED.map(({ provider }) => useFirstLabel(provider));
  const others = useOtherAccountLists();
  const memory = useRef(newFeedMemory());
  useEffect(
    () => {
      const watched = Object.fromEntries(WATCHED.map(({ rule }, i) => [rule.input, lists[i]]));
      for (const notice of freshFeedNotices(memory.current, watched, watchedAccounts(others, firstLabels))) sendCandidate(useAppStore, notice);
    },
    // One dependency per list, each compared by itself.
    [others, ...firstLabels, ...lists],
  );
  return null;
}

/** Keeps the provider lists read while desktop notifications are on, so news reaches the desktop from any view. */
export function FeedNotifier() {
  const enabled = useDesktopSettings((state) => state.enabled);
  return enabled ? <WatchFeed /> : null;
}
