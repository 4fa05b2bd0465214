import { create } from "zustand";

interface PaletteOpenState {
  open: boolean;
  /** Where the focus was before opening (a token field, say), to give it back on close. */
  returnFocus: HTMLElement | null;
  show(): void;
  hide(): void;
}

/** Whether the command palette shows: its triggers in the views and its overlay in the shell share it. */
export const usePaletteOpen = create<PaletteOpenState>()((set, get) => ({
  open: false,
  returnFocus: null,
  show: () => {
    if (get().open) return;
    set({ open: true, returnFocus: document.activeElement instanceof HTMLElement ? document.activeElement : null });
  },
  hide: () => {
    const { open, returnFocus } = get();
    if (!open) return;
    set({ open: false, returnFocus: null });
    if (returnFocus?.isConnected) returnFocus.focus();
  },
}));
