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

/**
 * Offers any file; the host saves it in the download folder without overwriting another, and a
 * toast names it: the download itself shows nowhere in the window.
 */
export function offerBlob(name: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click is handled.
  setTimeout(() => URL.revokeObjectURL(url), 0);
  notify({ service: "external", severity: "success", title: "Descarga guardada", body: `${name} · carpeta de descargas`, windowOnly: true });
}
