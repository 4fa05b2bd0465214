import { toBlob } from "html-to-image";
import { notify } from "../../core/notices";
import { offerBlob } from "../exportFile";

/** Canvas furniture that is no part of the picture. */
const LEFT_OUT = ["react-flow__minimap", "react-flow__panel", "canvas-toolbar"];

const keep = (node: HTMLElement) => !LEFT_OUT.some((name) => node.classList?.contains(name));

/** What the picture holds: the cards, the edges' curves and their tags. */
const DRAWN = ".react-flow__node, .react-flow__edge path, .flow-edge__tag";

/** Marks the canvas while its picture is taken (see the style sheet's glow for pictures). */
export const PICTURE_CLASS = "workflow-canvas--picture";

/** Room around the drawing: more than a card's glow reaches, so the glow fades out inside the picture. */
export const PICTURE_PADDING = 48;

/** The picture is drawn at twice the canvas's units, less when that would pass this many pixels a side. */
export const MAX_PICTURE_SIDE = 8192;

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The part of the canvas the picture shows: every drawn box with the padding around, or null for none. */
export function pictureFrame(boxes: readonly Box[], padding = PICTURE_PADDING): Box | null {
  if (boxes.length === 0) return null;
  const left = Math.min(...boxes.map((box) => box.x));
  const top = Math.min(...boxes.map((box) => box.y));
  const right = Math.max(...boxes.map((box) => box.x + box.width));
  const bottom = Math.max(...boxes.map((box) => box.y + box.height));
  return {
    x: Math.floor(left - padding),
    y: Math.floor(top - padding),
    width: Math.ceil(right - left + 2 * padding),
    height: Math.ceil(bottom - top + 2 * padding),
  };
}

export const picturePixelRatio = (frame: Box) => Math.min(2, MAX_PICTURE_SIDE / Math.max(frame.width, frame.height));

/**
 * The boxes of what is drawn, in canvas units: measured on screen and taken back through the
 * zoom, so an edge's curve that bends out past its cards counts as well.
 */
function drawnBoxes(viewport: HTMLElement, zoom: number): Box[] {
  const origin = viewport.getBoundingClientRect();
  return [...viewport.querySelectorAll(DRAWN)].map((element) => {
    const box = element.getBoundingClientRect();
    return { x: (box.left - origin.left) / zoom, y: (box.top - origin.top) / zoom, width: box.width / zoom, height: box.height / zoom };
  });
}

/**
 * Draws the whole workflow, whatever part of it shows, and offers it as a PNG: the drawing is
 * taken from the canvas's moving layer, placed anew in the copy only, so the view on screen
 * stays as the user left it. A picture that cannot be drawn or encoded is not saved, and
 * nothing is said about it.
 */
export async function exportCanvasPng(surface: HTMLElement, zoom: number, workflowId: string): Promise<void> {
  const viewport = surface.querySelector<HTMLElement>(".react-flow__viewport");
  const frame = viewport ? pictureFrame(drawnBoxes(viewport, zoom)) : null;
  if (!viewport || !frame) {
    notify({ service: "external", severity: "info", title: "Nada que exportar", body: "El workflow no tiene nodos todavía.", windowOnly: true });
    return;
  }
  let blob: Blob | null;
  // WebKit draws a blurred box-shadow as a hard block when the copy is painted at a pixel ratio
  // above 1; while the copy is taken, the cards' glow is the drop-shadow filter it draws soft.
  const canvas = surface.closest<HTMLElement>(".workflow-canvas") ?? surface;
  canvas.classList.add(PICTURE_CLASS);
  try {
    blob = await toBlob(viewport, {
      pixelRatio: picturePixelRatio(frame),
      width: frame.width,
      height: frame.height,
      style: { width: `${frame.width}px`, height: `${frame.height}px`, transform: `translate(${-frame.x}px, ${-frame.y}px)` },
      // The picture is drawn apart from the page's style sheet, so the theme's value is read here.
      backgroundColor: getComputedStyle(surface).getPropertyValue("--bg").trim(),
      filter: keep,
    });
  } catch {
    return;
  } finally {
    canvas.classList.remove(PICTURE_CLASS);
  }
  if (blob) offerBlob(`workflow-${workflowId}.png`, blob);
}
