import { useEffect } from "react";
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
