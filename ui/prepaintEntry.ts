import { resolve } from "node:path";
import type { Plugin } from "vite";

/** What the plugin needs of an emitted chunk. */
export interface EmittedChunk {
  type: string;
  fileName: string;
  name?: string;
  isEntry?: boolean;
  imports?: readonly string[];
}

/**
 * The emitted file of entry `name`, then the chunks it imports, directly or not: all of them are
 * asked for with the document instead of one after another. A missing entry is an error, not a
 * page that quietly lacks it.
 */
export function entryFiles(files: readonly EmittedChunk[], name: string): string[] {
  const entry = files.find((file) => file.type === "chunk" && file.isEntry && file.name === name);
  if (!entry) throw new Error(`the ${name} entry was not emitted`);
  const byName = new Map(files.map((file) => [file.fileName, file]));
  const found = [entry.fileName];
  for (let at = 0; at < found.length; at++) {
    for (const imported of byName.get(found[at])?.imports ?? []) if (!found.includes(imported)) found.push(imported);
  }
  return found;
}

/**
 * Builds `source` as an entry of its own, named `name`, and puts its script first in the page's
 * head. The page's main script is one module graph that runs only once all of it has been fetched
 * and parsed; a script of its own, small and first in order, runs as soon as the document is
 * parsed, while the main graph is still loading.
 */
export function prepaintEntry(name: string, source: string): Plugin {
  let base = "/";
  return {
    name: "torvane-prepaint-entry",
    apply: "build",
    config(config) {
      const root = config.root ?? process.cwd();
      return { build: { rollupOptions: { input: { index: resolve(root, "index.html"), [name]: resolve(root, source) } } } };
    },
    configResolved(config) {
      base = config.base;
    },
    transformIndexHtml: {
      order: "post",
      handler(_html, { bundle }) {
        const [entry, ...imports] = entryFiles(Object.values(bundle ?? {}), name);
        return [
          { tag: "script", attrs: { type: "module", crossorigin: true, src: base + entry }, injectTo: "head-prepend" },
          ...imports.map((file) => ({ tag: "link", attrs: { rel: "modulepreload", crossorigin: true, href: base + file }, injectTo: "head-prepend" as const })),
        ];
      },
    },
  };
}
