export type DialogKit = typeof import("./kit");

let kit: Promise<DialogKit> | null = null;

/** The dialog kit's chunk, fetched once on first use; a load that failed is tried again next time. */
export function loadDialogKit(): Promise<DialogKit> {
  kit ??= import("./kit").catch((error: unknown) => {
    kit = null;
    throw error;
  });
  return kit;
}
