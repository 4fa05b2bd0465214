import type { AnchorHTMLAttributes, MouseEvent } from "react";

interface OpenerModule {
  openUrl(url: string): Promise<unknown>;
}

// The opener module is its own chunk so the main bundle does not carry it; a glob rather than
// a bare import() keeps the build working in a tree where that module is not there.
const openerLoaders = import.meta.glob<OpenerModule>("../../bridge/opener.ts");

let opener: Promise<OpenerModule | null> | null = null;

function loadOpener(): Promise<OpenerModule | null> {
  if (!opener) {
    const load = Object.values(openerLoaders)[0];
    opener = load ? load().catch(() => null) : Promise.resolve(null);
  }
  return opener;
}

/** Opens an address in the system browser; a new context with no opener if the host can't. */
export async function openExternal(url: string): Promise<void> {
  const module = await loadOpener();
  if (module) {
    try {
      await module.openUrl(url);
      return;
    } catch (error) {
      console.warn("URL opener failed", error);
      return;
    }
  }
  window.open(url, "_blank", "noopener,noreferrer");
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
