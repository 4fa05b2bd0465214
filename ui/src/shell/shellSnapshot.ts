// A returning user's first frame: the shell as it was last drawn on the dashboard, kept as markup
// and put in the page before the page's own script has run. That script (React and the libraries,
// parsed afresh at every start) takes a good part of the start; the snapshot fills that time with
// the dashboard the user left, and React's first commit replaces it whole. Nothing in the snapshot
// answers a click or takes focus, and assistive technology skips it.
//
// The markup is the engine's own serialisation of what React drew, read back by the same engine.
// React sets no handler attributes, and the content policy runs no inline script in any case.
import { ENTERS_ATTRIBUTE } from "../core/entersMark";
import { readOnboardingFlag } from "./onboardingFlag";

// The key keeps its first name: a renamed key would drop every returning user's snapshot once.
export const SHELL_SNAPSHOT_KEY = "torvane-first-picture";

/** The root's markup and the style sheet it was drawn with: another build's sheet would misdraw it. */
export interface ShellSnapshot {
  stylesheet: string;
  markup: string;
}

/** The document's own style sheet: the first one linked (views loaded later link theirs after it). */
export function documentStylesheet(doc: Document): string {
  return doc.querySelector('link[rel="stylesheet"]')?.getAttribute("href") ?? "";
}

/**
 * What React's root carries once React has drawn in it: the stored snapshot (the same elements,
 * inert) is gone by then, so a test that means the live page looks under it.
 */
export const LIVE_ATTRIBUTE = "data-live";

/** Marks the root as React's; called from React's first commit. */
export function markLive(doc: Document): void {
  doc.getElementById("root")?.setAttribute(LIVE_ATTRIBUTE, "");
}

/**
 * Whether the engine still animates an element (a CSS pulse holding its last frame): drawn in the
 * snapshot it would jump back to its start at the live frame. The motion library ends its own
 * animations once they have run.
 */
function stillAnimating(element: Element): boolean {
  return typeof element.getAnimations === "function" && element.getAnimations().length > 0;
}

/**
 * What the root shows now, less what animates in (marked by core/motion) or is still animating,
 * or null when there is nothing to keep (or no built sheet to keep it with).
 */
export function takeSnapshot(doc: Document): ShellSnapshot | null {
  const stylesheet = documentStylesheet(doc);
  const root = doc.getElementById("root");
  if (stylesheet === "" || root === null || root.childElementCount === 0) return null;
  const copy = root.cloneNode(true) as Element;
  // The copy is not drawn, so what animates is read on the root and found in the copy by place.
  const drawn = [...root.querySelectorAll("*")];
  const copied = [...copy.querySelectorAll("*")];
  const leftOut = copied.filter((element, at) => element.hasAttribute(ENTERS_ATTRIBUTE) || stillAnimating(drawn[at]));
  for (const element of leftOut) element.remove();
  return { stylesheet, markup: copy.innerHTML };
}

/** Stores the snapshot; a storage that refuses it drops the older one rather than keep it. */
export function storeSnapshot(storage: Storage, snapshot: ShellSnapshot): void {
  try {
    storage.setItem(SHELL_SNAPSHOT_KEY, JSON.stringify(snapshot));
  } catch {
    try {
      storage.removeItem(SHELL_SNAPSHOT_KEY);
    } catch {
      // Storage out of reach: the next start draws without a snapshot.
    }
  }
}

/** The stored snapshot, when it is whole and was drawn with `stylesheet`. */
export function readSnapshot(storage: Storage, stylesheet: string): ShellSnapshot | null {
  try {
    const stored: unknown = JSON.parse(storage.getItem(SHELL_SNAPSHOT_KEY) ?? "null");
    if (typeof stored !== "object" || stored === null) return null;
    const { stylesheet: drawnWith, markup } = stored as Partial<ShellSnapshot>;
    if (typeof markup !== "string" || markup === "" || drawnWith !== stylesheet || stylesheet === "") return null;
    return { stylesheet, markup };
  } catch {
    return null; // unreadable storage or damaged text: no snapshot
  }
}

/**
 * Puts the stored snapshot in the empty root of a returning user's document, inert. Returns
 * whether it did: a first start, another build or a missing snapshot leaves the root empty.
 */
export function showStoredSnapshot(doc: Document, storage: Storage): boolean {
  const root = doc.getElementById("root");
  if (root === null || root.childNodes.length > 0 || !readOnboardingFlag(storage)) return false;
  const snapshot = readSnapshot(storage, documentStylesheet(doc));
  if (snapshot === null) return false;
  const template = doc.createElement("template");
  template.innerHTML = snapshot.markup;
  for (const element of template.content.children) {
    element.setAttribute("inert", "");
    element.setAttribute("aria-hidden", "true");
  }
  root.replaceChildren(template.content);
  return true;
}
