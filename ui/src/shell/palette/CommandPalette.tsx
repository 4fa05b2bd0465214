import { ArrowRight, Search, X } from "lucide-react";
import { AnimatePresence, motion, useMotionTransition } from "../../core/motion";
import { useEffect, useId, useMemo, useState, type KeyboardEvent as FieldKeyEvent } from "react";
import { createPortal } from "react-dom";
import { useAppStore } from "../../core/appStore";
import { useConsoleFocus } from "../../core/consoleFocus";
import { keepTabInside } from "../../core/focusTrap";
import { useWorkflowStore } from "../../topology/store";
import { buildPaletteEntries, emptyResultText, entryColor, isPaletteToggle, movedHighlight, toggleHint, type PaletteEntry } from "./paletteEntries";
import { usePaletteOpen } from "./paletteOpen";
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

const HINT = toggleHint(navigator.platform);

/** The search trigger: it opens the one palette the shell holds. */
export function PaletteTrigger() {
  return (
    <button type="button" className="palette-trigger" onClick={() => usePaletteOpen.getState().show()}>
      <Search size={14} />
      <span className="palette-trigger__text">Buscar...</span>
      <kbd className="palette-trigger__hint">{HINT}</kbd>
    </button>
  );
}

/**
 * The palette's overlay and its shortcut, held once by the shell so that every view has them.
 * The query outlives closing so that reopening shows the last search.
 */
export function CommandPalette() {
  const open = usePaletteOpen((state) => state.open);
  const [query, setQuery] = useState("");
  const fade = useMotionTransition(FADE);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { open: shown, show, hide } = usePaletteOpen.getState();
      if (isPaletteToggle(event)) {
        event.preventDefault();
        if (shown) hide();
        else show();
      } else if (event.key === "Escape") {
        hide();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  return createPortal(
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
          <div className="palette__backdrop" onClick={() => usePaletteOpen.getState().hide()} />
          <PalettePanel query={query} onQuery={setQuery} />
        </motion.div>
      )}
    </AnimatePresence>,
    document.body,
  );
}

/** The open palette: its provider lists are subscribed only while it shows. */
function PalettePanel({ query, onQuery }: { query: string; onQuery(text: string): void }) {
  const setActiveView = useAppStore((state) => state.setActiveView);
  const inputs = usePaletteInputs();
  const entries = useMemo(() => buildPaletteEntries(query, inputs), [query, inputs]);
  // The entry Enter opens; a new query starts again from the first.
  const [highlight, setHighlight] = useState(0);
  const highlighted = Math.min(highlight, entries.length - 1);
  const listId = useId();
  const optionId = (index: number) => `${listId}-${index}`;
  const fade = useMotionTransition(FADE);
  const hide = () => usePaletteOpen.getState().hide();

  const pick = (entry: PaletteEntry) => {
    if (entry.focus) useConsoleFocus.getState().request({ view: entry.view, ...entry.focus });
    if (entry.workflowId) useWorkflowStore.getState().setActiveWorkflow(entry.workflowId);
    setActiveView(entry.view);
    hide();
  };

  const search = (text: string) => {
    onQuery(text);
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
  );
}
