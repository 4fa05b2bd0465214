import { create } from "zustand";

/** An item a console is asked to show when it opens, e.g. a deployment picked in the palette. */
export interface ConsoleFocus {
  view: string;
  tab: string;
  item: string;
  /** The provider's account the item belongs to, where it has several. */
  account?: string;
}

interface ConsoleFocusState {
  focus: ConsoleFocus | null;
  request(focus: ConsoleFocus): void;
  /** The console took the request; a later visit starts afresh again. */
  clear(): void;
}

export const useConsoleFocus = create<ConsoleFocusState>()((set) => ({
  focus: null,
  request: (focus) => set({ focus }),
  clear: () => set({ focus: null }),
}));
