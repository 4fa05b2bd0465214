// A returning user's first frame: the shell as it was last drawn on the dashboard, kept as markup
// and put in the page before the page's own script has run. That script (React and the libraries,
// parsed afresh at every start) takes a good part of the start; the picture fills that time with
// the dashboard the user left, and React's first commit replaces it whole. Nothing in the picture
// answers a click or takes focus, and assistive technology skips it.
//
// The markup is the engine's own serialisation of what React drew, read back by the same engine.
// React sets no handler attributes, and the content policy runs no inline script in any case.
import { readOnboardingFlag } from "./onboardingFlag";

export const FIRST_PICTURE_KEY = "torvane-first-picture";

/** The root's markup and the style sheet it was drawn with: another build's sheet would misdraw it. */
export interface FirstPicture {
  stylesheet: string;
  markup: string;
}

/** The document's own style sheet: the first one linked (views loaded later link theirs after it). */
export function documentStylesheet(doc: Document): string {
  return doc.querySelector('link[rel="stylesheet"]')?.getAttribute("href") ?? "";
}

/**
 * Marks an element that animates in when it is first drawn (a fade, a pulse). The picture leaves
 * it out: drawn in the picture, it would vanish at the live frame and enter again.
 */
export const ENTERS_ATTRIBUTE = "data-enters";

/** What the root shows now, or null when there is nothing to keep (or no built sheet to keep it with). */
export function takePicture(doc: Document): FirstPicture | null {
  const stylesheet = documentStylesheet(doc);
  const root = doc.getElementById("root");
  if (stylesheet === "" || root === null || root.childElementCount === 0) return null;
  const copy = root.cloneNode(true) as Element;
  for (const entering of copy.querySelectorAll(`[${ENTERS_ATTRIBUTE}]`)) entering.remove();
  return { stylesheet, markup: copy.innerHTML };
}

/** Stores the picture; a storage that refuses it drops the older one rather than keep it. */
export function storePicture(storage: Storage, picture: FirstPicture): void {
  try {
    storage.setItem(FIRST_PICTURE_KEY, JSON.stringify(picture));
  } catch {
    try {
      storage.removeItem(FIRST_PICTURE_KEY);
    } catch {
      // Storage out of reach: the next start draws without a picture.
    }
  }
}

/** The stored picture, when it is whole and was drawn with `stylesheet`. */
export function readPicture(storage: Storage, stylesheet: string): FirstPicture | null {
  try {
    const stored: unknown = JSON.parse(storage.getItem(FIRST_PICTURE_KEY) ?? "null");
    if (typeof stored !== "object" || stored === null) return null;
    const { stylesheet: drawnWith, markup } = stored as Partial<FirstPicture>;
    if (typeof markup !== "string" || markup === "" || drawnWith !== stylesheet || stylesheet === "") return null;
    return { stylesheet, markup };
  } catch {
    return null; // unreadable storage or damaged text: no picture
  }
}

/**
 * Puts the stored picture in the empty root of a returning user's document, inert. Returns
 * whether it did: a first start, another build or a missing picture leaves the root empty.
 */
export function showStoredPicture(doc: Document, storage: Storage): boolean {
  const root = doc.getElementById("root");
  if (root === null || root.childNodes.length > 0 || !readOnboardingFlag(storage)) return false;
  const picture = readPicture(storage, documentStylesheet(doc));
  if (picture === null) return false;
  const template = doc.createElement("template");
  template.innerHTML = picture.markup;
  for (const element of template.content.children) {
    element.setAttribute("inert", "");
    element.setAttribute("aria-hidden", "true");
  }
  root.replaceChildren(template.content);
  return true;
}
