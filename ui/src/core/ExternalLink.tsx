import type { AnchorHTMLAttributes, MouseEvent } from "react";
import { errorText } from "../bridge/invoke";
import { notify } from "./notices";

interface OpenerModule {
  openUrl?: (url: string) => Promise<unknown>;
}

type OpenUrl = (url: string) => Promise<unknown>;

// The opener module is its own chunk so the main bundle does not carry it; a glob rather than
// a bare import() keeps the build working in a tree where that module is not there.
const openerLoaders = import.meta.glob<OpenerModule>("../bridge/opener.ts");

let opener: Promise<OpenUrl | null> | null = null;

/** Loaded once and remembered; null when the module is missing or does not offer openUrl. */
function loadOpener(): Promise<OpenUrl | null> {
  if (!opener) {
    const load = Object.values(openerLoaders)[0];
    opener = load
      ? load().then(
          (module) => (typeof module.openUrl === "function" ? module.openUrl : null),
          () => null,
        )
      : Promise.resolve(null);
  }
  return opener;
}

/** Opens an address in the system browser; a new context with no opener if the host can't. */
export async function openExternal(url: string): Promise<void> {
  const openUrl = await loadOpener();
  if (!openUrl) {
    window.open(url, "_blank", "noopener,noreferrer");
    return;
  }
  try {
    await openUrl(url);
  } catch (error) {
    // The host refused the address or its handler failed: say so, or the click seems dead.
    notify({ service: "external", severity: "error", title: "No se pudo abrir el enlace", body: errorText(error), windowOnly: true });
  }
}

type ExternalLinkProps = AnchorHTMLAttributes<HTMLAnchorElement> & { href: string };

/** A link that never navigates the document itself. */
export function ExternalLink({ href, onClick, children, ...rest }: ExternalLinkProps) {
  const handleClick = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    void openExternal(href);
    onClick?.(event);
  };
  return (
    <a {...rest} href={href} rel="noopener noreferrer" onClick={handleClick}>
      {children}
    </a>
  );
}
