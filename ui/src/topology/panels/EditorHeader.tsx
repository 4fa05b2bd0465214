import { ArrowLeft, Check, Maximize2, Minimize2, MoreHorizontal, RefreshCw, Save } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import type { Workflow } from "../model";
import { useWorkflowStore } from "../store";
import { confirmDeleteWorkflow, exportWorkflow } from "./workflowActions";
import { useRename } from "./useRename";

export const SAVED_SHOWN_MS = 1500;

const store = () => useWorkflowStore.getState();

export interface EditorHeaderProps {
  workflow: Workflow;
  panelsHidden: boolean;
  onRefresh(): void;
  onHelp(): void;
  onTogglePanels(): void;
  onSettings(): void;
}

function RenameField({ workflow, onDone }: { workflow: Workflow; onDone(): void }) {
  const { inputProps, commit } = useRename(workflow, onDone);
  return (
    <span className="editor-header__rename">
      <input aria-label="Nombre del workflow" autoFocus {...inputProps} />
      <button type="button" onClick={commit}>
        OK
      </button>
      <button type="button" onClick={onDone}>
        Cancel
      </button>
    </span>
  );
}

function HeaderMenu({ workflow, onRename, onSettings, onClose }: { workflow: Workflow; onRename(): void; onSettings(): void; onClose(): void }) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const pressed = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) onClose();
    };
    document.addEventListener("mousedown", pressed);
    return () => document.removeEventListener("mousedown", pressed);
  }, [onClose]);
  const run = (action: () => void) => () => {
    onClose();
    action();
  };
  const remove = async () => {
    if (!(await confirmDeleteWorkflow(workflow.name))) return;
    store().deleteWorkflow(workflow.id);
    store().setActiveWorkflow(null);
  };
  return (
    <div className="editor-header__menu" role="menu" ref={box}>
      <button type="button" role="menuitem" onClick={run(onRename)}>
        Renombrar
      </button>
      <button type="button" role="menuitem" onClick={run(() => exportWorkflow(workflow))}>
        Exportar JSON
      </button>
      <button type="button" role="menuitem" onClick={run(() => store().duplicateWorkflow(workflow.id))}>
        Duplicar
      </button>
      <button type="button" role="menuitem" onClick={run(onSettings)}>
        Ajustes
      </button>
      <hr />
      <button type="button" role="menuitem" className="workflow-menu__danger" onClick={run(() => void remove())}>
        Eliminar
      </button>
    </div>
  );
}

function SaveButton() {
  const [saved, setSaved] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const save = () => {
    useWorkflowStore.saveNow();
    setSaved(true);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setSaved(false), SAVED_SHOWN_MS);
  };
  return (
    <button type="button" className={`editor-header__save${saved ? " editor-header__save--saved" : ""}`} onClick={save}>
      {saved ? <Check size={14} /> : <Save size={14} />}
      {saved ? "Guardado" : "Guardar"}
    </button>
  );
}

/** Back to the list, the name, the workflow menu and the editor's own buttons. */
export function EditorHeader({ workflow, panelsHidden, onRefresh, onHelp, onTogglePanels, onSettings }: EditorHeaderProps) {
  const [editing, setEditing] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  const PanelsIcon = panelsHidden ? Minimize2 : Maximize2;
  return (
    <header className="editor-header">
      <button type="button" className="icon-button" aria-label="Volver a Workflows" onClick={() => store().setActiveWorkflow(null)}>
        <ArrowLeft size={16} />
      </button>
      <span className="editor-header__crumb">Workflows</span>
      <span className="editor-header__divider" />
      {/* The view's title, so that its panels' headings come under it. */}
      <h1 className="editor-header__heading">
        {editing ? (
          <RenameField workflow={workflow} onDone={() => setEditing(false)} />
        ) : (
          <button type="button" className="editor-header__name" title="Renombrar" onClick={() => setEditing(true)}>
            {workflow.name}
          </button>
        )}
      </h1>
      <span className="editor-header__space" />
      <span className="editor-header__menu-anchor">
        <button
          type="button"
          className="icon-button"
          aria-label="Menú del workflow"
          aria-expanded={menuOpen}
          onMouseDown={(event) => event.stopPropagation()}
          onClick={() => setMenuOpen((open) => !open)}
        >
          <MoreHorizontal size={16} />
        </button>
        {menuOpen && (
          <HeaderMenu
            workflow={workflow}
            onRename={() => setEditing(true)}
            onSettings={onSettings}
            onClose={() => setMenuOpen(false)}
          />
        )}
      </span>
      <button type="button" className="editor-header__button" onClick={onRefresh}>
        <RefreshCw size={14} /> Refresh
      </button>
      <button type="button" className="editor-header__help" title="Ayuda" aria-label="Ayuda" onClick={onHelp}>
        ?
      </button>
      <button
        type="button"
        className="icon-button"
        aria-label={panelsHidden ? "Mostrar paneles" : "Ocultar paneles"}
        aria-pressed={panelsHidden}
        onClick={onTogglePanels}
      >
        <PanelsIcon size={16} />
      </button>
      <SaveButton />
    </header>
  );
}
