// The document's one mirror. The stores that hold user data import from here, so this module
// (and the restore it awaits) runs before any of them reads local storage: a module waits for
// the modules it imports, top-level await included. It imports no store itself.
import { invoke } from "../bridge/invoke";
import { createMirrorWriter, restoreFromMirror, type MirrorHost, type RestoreResult } from "./mirror";

/** A host that does not answer must not hold up the start. */
const READ_WAIT_MS = 1000;

const host: MirrorHost = {
  read: () =>
    Promise.race([
      invoke("mirror.read"),
      new Promise((_, reject) => setTimeout(() => reject(new Error("no answer")), READ_WAIT_MS)),
    ]),
  write: (key, value) => invoke("mirror.write", { key, value }),
};

// Without the host bridge (unit tests, a plain browser) there is nothing to mirror to.
const bridged = typeof window !== "undefined" && window.__TORVANE__ !== undefined;
const start: RestoreResult = bridged
  ? await restoreFromMirror(window.localStorage, host)
  : { mirrored: {}, restored: false };
const writer = createMirrorWriter(bridged ? host : { write: async () => null }, start.mirrored);

/** True when this start found local storage emptied and filled it from the mirror. */
export const restoredFromMirror = start.restored;

/** Mirrors one key of user data; see MirrorWriter.source. */
export const mirrorSource = writer.source;

// A change made in the last second before the window closes is written still.
if (bridged) window.addEventListener("pagehide", () => writer.flush());
