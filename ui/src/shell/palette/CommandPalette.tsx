import { ArrowRight, Search, X } from "lucide-react";
import { AnimatePresence, motion } from "motion/react";
import { useEffect, useMemo, useState } from "react";
import { createPortal } from "react-dom";
import { useAppStore } from "../../core/appStore";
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

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isPaletteToggle(event)) {
        event.preventDefault();
        setOpen((wasOpen) => !wasOpen);
      } else if (event.key === "Escape") {
        setOpen(false);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const pick = (entry: PaletteEntry) => {
    setActiveView(entry.view);
    setOpen(false);
  };

  return (
    <>
      <button type="button" className="palette-trigger" onClick={() => setOpen(true)}>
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
              transition={{ duration: 0.15 }}
            >
              <div className="palette__backdrop" onClick={() => setOpen(false)} />
              <motion.div
                className="palette__panel"
                role="dialog"
                aria-label="Buscar"
                initial={{ opacity: 0, scale: 0.96, y: -8 }}
                animate={{ opacity: 1, scale: 1, y: 0 }}
                exit={{ opacity: 0, scale: 0.96, y: -8 }}
                transition={{ duration: 0.15 }}
              >
                <div className="palette__search">
                  <Search size={16} />
                  <input
                    className="palette__input"
                    autoFocus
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
