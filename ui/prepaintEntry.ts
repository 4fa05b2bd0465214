import { resolve } from "node:path";
import type { Plugin } from "vite";

/** What the plugin needs of an emitted chunk. */
interface EmittedChunk {
  type: string;
  fileName: string;
  name?: string;
  isEntry?: boolean;
}

/** The emitted file of entry `name`; a missing one is an error, not a page that quietly lacks it. */
export function entryFile(files: readonly EmittedChunk[], name: string): string {
  const found = files.find((file) => file.type === "chunk" && file.isEntry && file.name === name);
  if (!found) throw new Error(`the ${name} entry was not emitted`);
  return found.fileName;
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
        const src = base + entryFile(Object.values(bundle ?? {}), name);
        return [{ tag: "script", attrs: { type: "module", crossorigin: true, src }, injectTo: "head-prepend" }];
      },
    },
  };
}
