/**
 * The desktop's notification service and network monitor, reached through the host.
 */
import { invoke } from "./invoke";

export interface DesktopNotification {
  title: string;
  body?: string;
  /** Handed back on a click; at most 512 bytes. */
  target?: string;
}

export function notify(notification: DesktopNotification): Promise<void> {
  return invoke("notification.notify", { ...notification }).then(() => undefined);
}

/** A channel the host sends a watch's messages to, in order. */
export function openChannel(onMessage: (message: unknown) => void) {
  const Channel = window.__TORVANE__?.Channel;
  if (!Channel) throw "Torvane host bridge is not available";
  return new Channel(onMessage);
}

/** Calls `onClick` with the target of each notification the user clicks; the host presents the window first. */
export async function watchNotificationClicks(onClick: (target: string) => void): Promise<void> {
  const channel = openChannel((message) => {
    const target = (message as { target?: unknown } | null)?.target;
    if (typeof target === "string") onClick(target);
  });
  await invoke("notification.watch_clicks", { channel });
}

/** Calls `onChange` with the desktop's connectivity now and on each change. */
export async function watchNetwork(onChange: (online: boolean) => void): Promise<void> {
  const read = (message: unknown) => (message as { online?: unknown } | null)?.online;
  const channel = openChannel((message) => {
    const online = read(message);
    if (typeof online === "boolean") onChange(online);
  });
  const now = read(await invoke("network.watch", { channel }));
  if (typeof now === "boolean") onChange(now);
}
