/**
 * The URL opener: hands addresses to the desktop's default handler through the host. Loaded on
 * first use, so the main bundle does not carry it.
 */
import { invoke } from "./invoke";

/** Opens `url` ("http:", "https:", "mailto:" or "tel:") with the desktop's default handler,
 * or with `openWith`, one of the browsers the host knows ("firefox", "chromium", …).
 * Resolves once the handler has been started. */
export function openUrl(url: string, openWith?: string): Promise<void> {
  const args = openWith === undefined ? { url } : { url, with: openWith };
  return invoke("opener.open_url", args).then(() => undefined);
}

/** Shows the folder holding the file at the absolute `path` in the desktop's file manager. */
export function revealItemInDir(path: string): Promise<void> {
  return invoke("opener.reveal_item_in_dir", { path }).then(() => undefined);
}
