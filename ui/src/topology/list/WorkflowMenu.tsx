import { useState } from "react";
import { confirmDeleteWorkflow, exportWorkflow } from "../panels/workflowActions";
import { nameToStore } from "../panels/workflowSummary";
import { useWorkflowStore } from "../store";
import { findWorkflow } from "../workflowStore";

const store = () => useWorkflowStore.getState();

interface WorkflowMenuProps {
  workflowId: string;
  at: { x: number; y: number };
  onClose(): void;
}

/** The card's menu at the pointer, over a transparent layer that closes it. */
export function WorkflowMenu({ workflowId, at, onClose }: WorkflowMenuProps) {
  // The current record, not the card's: cards skip redraws that the export must not miss.
  const workflow = useWorkflowStore((state) => findWorkflow(state, workflowId));
  const [renaming, setRenaming] = useState(false);
  const [typed, setTyped] = useState(workflow?.name ?? "");
  if (!workflow) return null;

  const run = (action: () => void) => () => {
    action();
    onClose();
  };
  const remove = async () => {
    onClose();
    if (await confirmDeleteWorkflow(workflow.name)) store().deleteWorkflow(workflow.id);
  };
  const commitRename = () => {
    const name = nameToStore(workflow.name, typed);
    if (name !== null) store().renameWorkflow(workflow.id, name);
    onClose();
  };

  return (
    <div
      className="workflow-menu__layer"
      onClick={onClose}
      onContextMenu={(event) => event.preventDefault()}
    >
      <div
        className="workflow-menu"
        role="menu"
        style={{ left: at.x, top: at.y }}
        onClick={(event) => event.stopPropagation()}
      >
        {renaming ? (
          <input
            className="workflow-menu__rename"
            aria-label="Nuevo nombre"
            autoFocus
            value={typed}
            onChange={(event) => setTyped(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") commitRename();
              if (event.key === "Escape") onClose();
            }}
          />
        ) : (
          <>
            <button type="button" role="menuitem" onClick={() => setRenaming(true)}>
              Renombrar
            </button>
            <button type="button" role="menuitem" onClick={run(() => store().duplicateWorkflow(workflow.id))}>
              Duplicar
            </button>
            <button type="button" role="menuitem" onClick={run(() => exportWorkflow(workflow))}>
              Exportar JSON
            </button>
            <hr />
            <button type="button" role="menuitem" className="workflow-menu__danger" onClick={() => void remove()}>
              Eliminar
            </button>
            <hr />
            <button type="button" role="menuitem" onClick={run(() => store().setActiveWorkflow(workflow.id))}>
              Abrir
            </button>
          </>
        )}
      </div>
    </div>
  );
}
