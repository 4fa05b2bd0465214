import { Check, Copy } from "lucide-react";
import type { MouseEvent } from "react";
import { useCopied } from "./useCopied";
import "./copyButton.css";

export const COPIED_LABEL = "Copiado";

/** Texts of a copy button whose words are fixed elsewhere, in place of "Copiar …" / "Copiado". */
export interface CopyWords {
  label: string;
  copied: string;
  /** How long the button says it copied. */
  holdMs: number;
  /** Shows the label as the button's text (a text button) instead of as its tooltip. */
  asText?: boolean;
}

/**
 * An icon button that copies one id, URL or value; `what` names it in the button's accessible
 * name ("Copiar la URL"). The outcome is said in a polite live region, as a screen reader would
 * not read the button's new name out on its own.
 */
export function CopyButton({ text, what, words }: { text: string; what?: string; words?: CopyWords }) {
  const { copied, copy } = useCopied(words?.holdMs ?? 2000);
  const done = words?.copied ?? COPIED_LABEL;
  const name = copied ? done : (words?.label ?? `Copiar ${what ?? ""}`.trim());
  const press = (event: MouseEvent) => {
    // Copy buttons sit on clickable rows and links; a press must only copy.
    event.stopPropagation();
    event.preventDefault();
    void copy(text);
  };
  const icon = copied ? <Check size={13} aria-hidden="true" /> : <Copy size={13} aria-hidden="true" />;
  return (
    <>
      {words?.asText ? (
        <button type="button" className={`console-button copy-button--text${copied ? " copy-button--done" : ""}`} onClick={press}>
          {copied ? (
            <>
              <Check size={13} aria-hidden="true" /> {done}
            </>
          ) : (
            words.label
          )}
        </button>
      ) : (
        <button type="button" className={`icon-button copy-button${copied ? " copy-button--done" : ""}`} aria-label={name} title={name} onClick={press}>
          {icon}
        </button>
      )}
      <span role="status" className="copy-button__status">
        {copied ? done : ""}
      </span>
    </>
  );
}
