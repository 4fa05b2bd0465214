import { ArrowRight, Search, X } from "lucide-react";
import { AnimatePresence, motion } from "motion/react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { useAppStore } from "../../core/appStore";
import { useConsoleFocus } from "../../core/consoleFocus";
import { keepTabInside } from "../../core/focusTrap";
import { useWorkflowStore } from "../../topology/store";
import { useMotionTransition } from "../motion";
import { buildPaletteEntries, emptyResultText, ENTRY_COLORS, isPaletteToggle, type PaletteEntry } from "./paletteEntries";
import { usePaletteInputs } from "./usePaletteInputs";
import "./palette.css";

function ResultRow({ entry, onPick }: { entry: PaletteEntry; onPick: (entry: PaletteEntry) => void }) {
  return (
    <button type="button" className="palette__row" data-entry={entry.id} onClick={() => onPick(entry)}>
      <span className="palette__dot" style={{ background: ENTRY_COLORS[entry.provider] }} />
      <span className="palette__texts">
        <span className="palette__title">{entry.title}</span>
        <span className="palette__subtitle">{entry.subtitle}</span>
      </span>
      <ArrowRight size={14} className="palette__arrow" />
    </button>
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
                    aria-label="Buscar deployments, servicios y emails"
                    value={query}
                    placeholder="Buscar deployments, servicios, emails..."
                    onChange={(event) => setQuery(event.target.value)}
                  />
                  {query !== "" && (
                    <button type="button" className="palette__clear" aria-label="Limpiar" onClick={() => setQuery("")}>
                      <X size={14} />
                    </button>
                  )}
                </div>
                <div className="palette__results">
                  {entries.length === 0 ? (
                    <p className="palette__empty">{emptyResultText(query)}</p>
                  ) : (
                    entries.map((entry) => <ResultRow key={entry.id} entry={entry} onPick={pick} />)
                  )}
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
