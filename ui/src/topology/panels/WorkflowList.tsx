import { Network, Plus } from "lucide-react";
import { useState } from "react";
import { useWorkflowStore } from "../store";
import { CreateWorkflowDialog } from "./CreateWorkflowDialog";

/** Every workflow as a card; a click opens it. */
export function WorkflowList() {
  const workflows = useWorkflowStore((state) => state.workflows);
  const [creating, setCreating] = useState(false);
  const open = () => setCreating(true);
  return (
    <div className="workflow-list">
      <header className="workflow-list__header">
        <h1>Workflows</h1>
        <button type="button" className="workflow-list__new" onClick={open}>
          <Plus size={14} /> Nuevo workflow
        </button>
      </header>
      {workflows.length === 0 ? (
        <div className="workflow-list__empty">
          <span className="workflow-list__empty-icon">
            <Network size={28} />
          </span>
          <p className="workflow-list__empty-title">No tienes workflows todavía</p>
          <p>Crea tu primer workflow para visualizar cómo se conectan tus servicios</p>
          <button type="button" className="workflow-list__new" onClick={open}>
            Crear mi primer workflow
          </button>
        </div>
      ) : (
        <div className="workflow-list__grid">
          {workflows.map((workflow) => (
            <button
              key={workflow.id}
              type="button"
              className="workflow-card"
              onClick={() => useWorkflowStore.getState().setActiveWorkflow(workflow.id)}
            >
              <span className="workflow-card__dot" style={{ background: workflow.settings.color }} />
              <span className="workflow-card__name">{workflow.name}</span>
              <span className="workflow-card__count">{workflow.nodes.length} servicios</span>
            </button>
          ))}
        </div>
      )}
      {creating && <CreateWorkflowDialog onClose={() => setCreating(false)} />}
    </div>
  );
}
