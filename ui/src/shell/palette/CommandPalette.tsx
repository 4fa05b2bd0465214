import { ArrowRight, Search, X } from "lucide-react";
import { AnimatePresence, motion, useMotionTransition } from "../../core/motion";
import { useCallback, useEffect, useId, useMemo, useRef, useState, type KeyboardEvent as FieldKeyEvent } from "react";
import { createPortal } from "react-dom";
import { useAppStore } from "../../core/appStore";
import { useConsoleFocus } from "../../core/consoleFocus";
import { keepTabInside } from "../../core/focusTrap";
import { useWorkflowStore } from "../../topology/store";
import { buildPaletteEntries, emptyResultText, entryColor, isPaletteToggle, movedHighlight, type PaletteEntry } from "./paletteEntries";
import { usePaletteInputs } from "./usePaletteInputs";
import "./palette.css";

interface ResultRowProps {
  entry: PaletteEntry;
  id: string;
  highlighted: boolean;
  onPick: (entry: PaletteEntry) => void;
  onPoint: () => void;
}

/** One option of the list: the focus stays in the search field, which points at it. */
function ResultRow({ entry, id, highlighted, onPick, onPoint }: ResultRowProps) {
  return (
    <div
      role="option"
      id={id}
      aria-selected={highlighted}
      className={`palette__row${highlighted ? " palette__row--highlighted" : ""}`}
      data-entry={entry.id}
      onClick={() => onPick(entry)}
      onMouseMove={onPoint}
    >
      <span className="palette__dot" style={{ background: entryColor(entry.provider) }} />
      <span className="palette__texts">
        <span className="palette__title">{entry.title}</span>
        <span className="palette__subtitle">{entry.subtitle}</span>
      </span>
      <ArrowRight size={14} className="palette__arrow" />
    </div>
  );
}

const FADE = { duration: 0.15 } as const;

/**
 * The search trigger of the top bar and its overlay. The query outlives closing so that
 * reopening shows the last search; the shortcut works only while the palette exists.
 */
export function CommandPalette() {
  const setActiveView = useAppStore((state) => state.setActiveView);
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const inputs = usePaletteInputs();
  const entries = useMemo(() => buildPaletteEntries(query, inputs), [query, inputs]);
  // The entry Enter opens; a new query starts again from the first.
  const [highlight, setHighlight] = useState(0);
  const highlighted = Math.min(highlight, entries.length - 1);
  const listId = useId();
  const optionId = (index: number) => `${listId}-${index}`;
  const fade = useMotionTransition(FADE);
  // Where the focus was before opening (a token field, say), to give it back on close.
  const returnFocus = useRef<HTMLElement | null>(null);
  const openRef = useRef(false);

  const show = useCallback(() => {
    if (openRef.current) return;
    returnFocus.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    openRef.current = true;
    setOpen(true);
  }, []);

  const hide = useCallback(() => {
    if (!openRef.current) return;
    openRef.current = false;
    setOpen(false);
    const target = returnFocus.current;
    returnFocus.current = null;
    if (target?.isConnected) target.focus();
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isPaletteToggle(event)) {
        event.preventDefault();
        if (openRef.current) hide();
        else show();
      } else if (event.key === "Escape") {
        hide();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [show, hide]);

  const pick = (entry: PaletteEntry) => {
    if (entry.focus) useConsoleFocus.getState().request({ view: entry.view, ...entry.focus });
    if (entry.workflowId) useWorkflowStore.getState().setActiveWorkflow(entry.workflowId);
    setActiveView(entry.view);
    hide();
  };

  const search = (text: string) => {
    setQuery(text);
    setHighlight(0);
  };

  const onFieldKey = (event: FieldKeyEvent<HTMLInputElement>) => {
    const moved = movedHighlight(highlighted, event.key, entries.length);
    if (moved !== null) {
      event.preventDefault();
      setHighlight(moved);
      document.getElementById(optionId(moved))?.scrollIntoView({ block: "nearest" });
    } else if (event.key === "Enter" && highlighted >= 0) {
      event.preventDefault();
      pick(entries[highlighted]);
    }
  };

  return (
    <>
      <button type="button" className="palette-trigger" onClick={show}>
        <Search size={14} />
        <span className="palette-trigger__text">Buscar...</span>
        <kbd className="palette-trigger__hint">⌘K</kbd>
      </button>
      {createPortal(
        <AnimatePresence>
          {open && (
            <motion.div
              key="palette"
              className="palette"
              initial={{ opacity: 0 }}
              animate={{ opacity: 1 }}
              exit={{ opacity: 0 }}
              transition={fade}
            >
              <div className="palette__backdrop" onClick={hide} />
              <motion.div
                className="palette__panel"
                role="dialog"
                aria-modal="true"
                aria-label="Buscar"
                initial={{ opacity: 0, scale: 0.96, y: -8 }}
                animate={{ opacity: 1, scale: 1, y: 0 }}
                exit={{ opacity: 0, scale: 0.96, y: -8 }}
                transition={fade}
                onKeyDown={keepTabInside}
              >
                <div className="palette__search">
                  <Search size={16} />
                  <input
                    className="palette__input"
                    autoFocus
                    role="combobox"
                    aria-label="Buscar deployments, servicios y emails"
                    aria-autocomplete="list"
                    aria-expanded={entries.length > 0}
                    aria-controls={listId}
                    aria-activedescendant={highlighted >= 0 ? optionId(highlighted) : undefined}
                    value={query}
                    placeholder="Buscar deployments, servicios, emails..."
                    onChange={(event) => search(event.target.value)}
                    onKeyDown={onFieldKey}
                  />
                  {query !== "" && (
                    <button type="button" className="palette__clear" aria-label="Limpiar" onClick={() => search("")}>
                      <X size={14} />
                    </button>
                  )}
                </div>
                <div className="palette__results">
                  <div role="listbox" id={listId} aria-label="Resultados">
                    {entries.map((entry, index) => (
                      <ResultRow
                        key={entry.id}
                        entry={entry}
                        id={optionId(index)}
                        highlighted={index === highlighted}
                        onPick={pick}
                        onPoint={() => setHighlight(index)}
                      />
                    ))}
                  </div>
                  {entries.length === 0 && <p className="palette__empty">{emptyResultText(query)}</p>}
                </div>
              </motion.div>
            </motion.div>
          )}
        </AnimatePresence>,
        document.body,
      )}
    </>
  );
}
