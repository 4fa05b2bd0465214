/**
 * The desktop session's services reached through the host: the tray's state and menu, the
 * machine going to sleep, and the start at login.
 */
import { invoke } from "./invoke";
import { openChannel } from "./notifications";

export interface TrayStateMessage {
  state: "ok" | "degraded" | "down" | "attention" | "offline";
  tooltip: string;
  alerts: readonly { id: string; title: string; view: string }[];
  muted: boolean;
}

export function setTrayState(state: TrayStateMessage): Promise<void> {
  return invoke("tray.set_state", { ...state, alerts: [...state.alerts] }).then(() => undefined);
}

export type TrayAction = { action: "check-now" } | { action: "mute" } | { action: "unmute" } | { action: "open"; view: string };

/** A menu click as the host sends it; null for anything this document does not know. */
export function readTrayAction(message: unknown): TrayAction | null {
  const { action, view } = (message ?? {}) as { action?: unknown; view?: unknown };
  if (action === "check-now" || action === "mute" || action === "unmute") return { action };
  if (action === "open" && typeof view === "string" && view !== "") return { action, view };
  return null;
}

/** Calls `onAction` for each of the tray menu's own items the user picks. */
export async function watchTray(onAction: (action: TrayAction) => void): Promise<void> {
  const channel = openChannel((message) => {
    const action = readTrayAction(message);
    if (action) onAction(action);
  });
  await invoke("tray.watch", { channel });
}

/**
 * Calls `onChange(true)` as the machine goes to sleep and `onChange(false)` as it wakes. A session
 * without such a signal answers `{available: false}` and never calls.
 */
export async function watchPower(onChange: (sleeping: boolean) => void): Promise<void> {
  const channel = openChannel((message) => {
    const sleeping = (message as { sleeping?: unknown } | null)?.sleeping;
    if (typeof sleeping === "boolean") onChange(sleeping);
  });
  await invoke("power.watch", { channel });
}

/** Whether the program starts when the user's session opens. */
export async function readAutostart(): Promise<boolean> {
  return (await invoke("autostart.get")).enabled;
}

/** Answers the state the host left, which is the one to show. */
export async function writeAutostart(enabled: boolean): Promise<boolean> {
  return (await invoke("autostart.set", { enabled })).enabled;
}
