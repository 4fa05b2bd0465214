/**
 * The desktop session's services reached through the host: the tray's state and menu, the
 * machine going to sleep, and the start at login.
 */
import { invoke } from "./invoke";
import { openChannel } from "./notifications";

// These commands come with the host's tray, sleep and autostart services, whose declarations in
// the bridge contract land with them; until then they are called by plain name.
const call = invoke as unknown as (cmd: string, args: Record<string, unknown>) => Promise<unknown>;

export interface TrayStateMessage {
  state: string;
  tooltip: string;
  alerts: readonly { id: string; title: string; view: string }[];
  muted: boolean;
}

export function setTrayState(state: TrayStateMessage): Promise<void> {
  return call("tray.set_state", { ...state }).then(() => undefined);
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
  await call("tray.watch", { channel });
}

/**
 * Calls `onChange(true)` as the machine goes to sleep and `onChange(false)` as it wakes.
 * Resolves false when the session has no such signal to follow.
 */
export async function watchPower(onChange: (sleeping: boolean) => void): Promise<boolean> {
  const channel = openChannel((message) => {
    const sleeping = (message as { sleeping?: unknown } | null)?.sleeping;
    if (typeof sleeping === "boolean") onChange(sleeping);
  });
  const answer = (await call("power.watch", { channel })) as { available?: unknown } | null;
  return answer?.available !== false;
}

const readEnabled = (answer: unknown) => (answer as { enabled?: unknown } | null)?.enabled === true;

/** Whether the program starts when the user's session opens. */
export async function readAutostart(): Promise<boolean> {
  return readEnabled(await call("autostart.get", {}));
}

/** Answers the state the host left, which is the one to show. */
export async function writeAutostart(enabled: boolean): Promise<boolean> {
  return readEnabled(await call("autostart.set", { enabled }));
}
