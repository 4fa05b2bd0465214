import { basename } from "node:path";
import type { HtmlTagDescriptor, Plugin } from "vite";

/** What the plugin needs of an emitted file: its hashed name and the sources it came from. */
export interface EmittedFile {
  type: string;
  fileName: string;
  originalFileNames?: readonly string[];
}

/**
 * The hashed names of the fonts in `wanted` (source file names such as
 * "geist-sans-latin-400-normal.woff2"). A wanted font the build did not emit is an error: a
 * renamed or dropped face must not quietly lose its preload.
 */
export function preloadedFontFiles(files: readonly EmittedFile[], wanted: readonly string[]): string[] {
  const found = new Map<string, string>();
  for (const file of files) {
    if (file.type !== "asset") continue;
    const source = (file.originalFileNames ?? []).map((name) => basename(name)).find((name) => wanted.includes(name));
    if (source) found.set(source, file.fileName);
  }
  const missing = wanted.filter((name) => !found.has(name));
  if (missing.length > 0) throw new Error(`fonts to preload were not emitted: ${missing.join(", ")}`);
  return wanted.map((name) => found.get(name)!);
}

export function fontPreloadTag(href: string): HtmlTagDescriptor {
  return { tag: "link", attrs: { rel: "preload", as: "font", type: "font/woff2", crossorigin: true, href }, injectTo: "head" };
}

/**
 * Asks for the given fonts from the page's head, with the document itself, so the first frame
 * with text is drawn in them instead of swapping them in a moment later.
 */
export function preloadFonts(wanted: readonly string[]): Plugin {
  let base = "/";
  return {
    name: "torvane-preload-fonts",
    apply: "build",
    configResolved(config) {
      base = config.base;
    },
    transformIndexHtml: {
      order: "post",
      handler(_html, { bundle }) {
        return preloadedFontFiles(Object.values(bundle ?? {}), wanted).map((file) => fontPreloadTag(base + file));
      },
    },
  };
}
