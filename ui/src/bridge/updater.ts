/**
 * The host's update service and restart, as the update hook uses them.
 */
import { invoke, type CommandAnswer, type CommandEvent } from "./invoke";

/** A newer release the host found; `rid` names it for the download. */
export type UpdateRecord = NonNullable<CommandAnswer<"updater.check">>;

export type DownloadEvent = CommandEvent<"updater.download_and_install">;

/** The newer release, or null when there is none or the host's build has no update service. */
export function checkForUpdate(): Promise<UpdateRecord | null> {
  if (window.__TORVANE_FEATURES__?.updater === false) return Promise.resolve(null);
  return invoke("updater.check");
}

/** Downloads, verifies and installs the release `rid`; `onEvent` sees the download as it goes. */
export function downloadAndInstall(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void> {
  const Channel = window.__TORVANE__?.Channel;
  if (!Channel) return Promise.reject("Torvane host bridge is not available");
  const channel = new Channel((message) => onEvent(message as DownloadEvent));
  return invoke("updater.download_and_install", { rid, onEvent: channel }).then(() => undefined);
}

/** Starts the program afresh; the promise stays pending while the process is replaced. */
export function restart(): Promise<void> {
  return invoke("process.restart").then(() => undefined);
}
