import { Check, Copy } from "lucide-react";
import type { MouseEvent } from "react";
import { useCopied } from "./useCopied";
import "./copyButton.css";

export const COPIED_LABEL = "Copiado";

/**
 * An icon button that copies one id, URL or value; `what` names it in the button's accessible
 * name ("Copiar la URL"). The outcome is said in a polite live region, as a screen reader would
 * not read the button's new name out on its own.
 */
export function CopyButton({ text, what }: { text: string; what: string }) {
  const { copied, copy } = useCopied(2000);
  const name = copied ? COPIED_LABEL : `Copiar ${what}`;
  const press = (event: MouseEvent) => {
    // Copy buttons sit on clickable rows and links; a press must only copy.
    event.stopPropagation();
    event.preventDefault();
    void copy(text);
  };
  return (
    <>
      <button type="button" className={`icon-button copy-button${copied ? " copy-button--done" : ""}`} aria-label={name} title={name} onClick={press}>
        {copied ? <Check size={13} aria-hidden="true" /> : <Copy size={13} aria-hidden="true" />}
      </button>
      <span role="status" className="copy-button__status">
        {copied ? COPIED_LABEL : ""}
      </span>
    </>
  );
}
