import { useState } from "react";
import { confirmDeleteWorkflow, exportWorkflow } from "../panels/workflowActions";
import { useRename } from "../panels/useRename";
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
  const rename = useRename(workflow, onClose);
  if (!workflow) return null;

  const run = (action: () => void) => () => {
    action();
    onClose();
  };
  const remove = async () => {
    onClose();
    if (await confirmDeleteWorkflow(workflow.name)) store().deleteWorkflow(workflow.id);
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
          <input className="workflow-menu__rename" aria-label="Nuevo nombre" autoFocus {...rename.inputProps} />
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
