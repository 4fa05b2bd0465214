import { toBlob } from "html-to-image";
import { offerBlob } from "../exportFile";

/** Canvas furniture that is no part of the picture. */
const LEFT_OUT = ["react-flow__minimap", "react-flow__panel", "canvas-toolbar"];

const keep = (node: HTMLElement) => !LEFT_OUT.some((name) => node.classList?.contains(name));

export const EXPORT_SETTLE_MS = 150;

/**
 * Draws the canvas area as it shows now at twice its on-screen size and offers it as a PNG.
 * A picture that cannot be drawn or encoded is not saved, and nothing is said about it.
 */
export async function exportCanvasPng(area: HTMLElement, workflowId: string): Promise<void> {
  let blob: Blob | null;
  try {
    blob = await toBlob(area, {
      pixelRatio: 2,
      width: area.clientWidth,
      height: area.clientHeight,
      // The picture is drawn apart from the page's style sheet, so the theme's value is read here.
      backgroundColor: getComputedStyle(area).getPropertyValue("--bg").trim(),
      filter: keep,
    });
  } catch {
    return;
  }
  if (blob) offerBlob(`workflow-${workflowId}.png`, blob);
}
