import { invoke } from "../bridge/invoke";
import { openChannel } from "../bridge/notifications";
import type { NotificationFields } from "../core/appStore";
import { notify } from "../core/notices";
import type { Workflow } from "./model";

/** The export file: the record exactly as the store holds it, fields in record order. */
export function workflowExport(workflow: Workflow): { name: string; type: string; text: string } {
  return {
    name: `workflow-${workflow.id}.json`,
    type: "application/json",
    text: JSON.stringify(workflow, null, 2),
  };
}

/** Offers a text as a file download through a temporary link. */
export function offerDownload({ name, type, text }: { name: string; type: string; text: string }): void {
  offerBlob(name, new Blob([text], { type }));
}

/** How the host says a download ended: the saved file, or why nothing was saved. */
export interface DownloadOutcome {
  name: string;
  path: string;
  ok: boolean;
  reason?: string;
}

/** The record that tells the user how a download ended; a saved file's toast offers its folder. */
export function downloadNotice({ name, path, ok, reason }: DownloadOutcome): NotificationFields {
  if (ok) return { service: "external", severity: "success", title: "Descarga guardada", body: `${name} · carpeta de descargas`, windowOnly: true, reveal: path };
  const why = reason ?? "La descarga no se guardó";
  return { service: "external", severity: "error", title: "Descarga no guardada", body: name ? `${name}: ${why}` : why, windowOnly: true };
}

let watching: Promise<void> | null = null;

/** Asks the host once to tell of every download as it ends; false where no host saves them. */
function watchDownloads(): boolean {
  if (!window.__TORVANE__?.Channel) return false;
  watching ??= invoke("downloads.watch", {
    channel: openChannel((message) => notify(downloadNotice(message as DownloadOutcome))),
  }).then(
    () => undefined,
    (error: unknown) => {
      watching = null;
      console.error("Downloads are not reported:", error);
    },
  );
  return true;
}

/**
 * Offers any file; the host saves it in the download folder without overwriting another and
 * tells how it went, which a toast names: the download itself shows nowhere in the window.
 * Without a host (a plain browser), the browser shows its own downloads and the toast names it.
 */
export function offerBlob(name: string, blob: Blob): void {
  const hostReports = watchDownloads();
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click is handled.
  setTimeout(() => URL.revokeObjectURL(url), 0);
  if (!hostReports) notify({ service: "external", severity: "success", title: "Descarga guardada", body: `${name} · carpeta de descargas`, windowOnly: true });
}
