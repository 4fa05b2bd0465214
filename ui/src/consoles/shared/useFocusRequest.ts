import { useEffect, useState } from "react";
import { useConsoleFocus } from "../../core/consoleFocus";

/**
 * Takes the item the command palette asked this console to show, once: `take` gets the tab
 * (when it is one of `tabs`) and the item, and the request is cleared so a later visit starts
 * afresh. A request that comes while the console is already open is taken at once too.
 */
export function useFocusRequest<T extends string>(
  view: string,
  tabs: readonly { key: T }[],
  take: (tab: T | undefined, item: string) => void,
): void {
  const focus = useConsoleFocus((state) => (state.focus?.view === view ? state.focus : null));
  const clear = useConsoleFocus((state) => state.clear);

  useEffect(() => {
    if (!focus) return;
    take(tabs.find((tab) => tab.key === focus.tab)?.key, focus.item);
    clear();
  }, [focus, clear, tabs, take]);
}

/**
 * A console's open tab and the item the command palette asked it to unfold: a request opens its
 * tab with the item unfolded, and a tab chosen by hand opens with nothing unfolded.
 */
export function useConsoleTabs<T extends string>(view: string, tabs: readonly { key: T }[], first: T) {
  const [tab, setTab] = useState<T>(first);
  const [focusItem, setFocusItem] = useState<string | null>(null);
  useFocusRequest(view, tabs, (focusTab, item) => {
    if (focusTab) setTab(focusTab);
    setFocusItem(item);
  });
  const openTab = (key: T) => {
    setFocusItem(null);
    setTab(key);
  };
  return { tab, focusItem, openTab };
}
