import { create } from "zustand";
import { mirrorSource } from "../core/mirrorStart";

/** The user's opt-in to desktop notifications; off until switched on, kept across restarts. */
export const DESKTOP_NOTIFICATIONS_KEY = "torvane-desktop-notifications";

function readEnabled(): boolean {
  try {
    return globalThis.localStorage.getItem(DESKTOP_NOTIFICATIONS_KEY) === "true";
  } catch {
    return false;
  }
}

interface DesktopSettingsState {
  enabled: boolean;
  setEnabled(enabled: boolean): void;
}

export const useDesktopSettings = create<DesktopSettingsState>()((set) => ({
  enabled: readEnabled(),
  setEnabled: (enabled) => {
    try {
      if (enabled) globalThis.localStorage.setItem(DESKTOP_NOTIFICATIONS_KEY, "true");
      else globalThis.localStorage.removeItem(DESKTOP_NOTIFICATIONS_KEY);
    } catch {
      // Unwritable storage only forgets the choice at the next start.
    }
    set({ enabled });
  },
}));

mirrorSource(DESKTOP_NOTIFICATIONS_KEY, () => (useDesktopSettings.getState().enabled ? "true" : null), useDesktopSettings.subscribe);
