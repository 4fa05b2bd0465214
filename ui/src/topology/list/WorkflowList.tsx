import { Network, Plus, Upload } from "lucide-react";
import { AnimatePresence, motion, useMotionTransition } from "../../core/motion";
import { useCallback, useRef, useState, type ChangeEvent } from "react";
import { notify } from "../../core/notices";
import { parseWorkflowExport } from "../importFile";
import type { Workflow } from "../model";
import { useWorkflowStore } from "../store";
import { CreateWorkflowDialog } from "./CreateWorkflowDialog";
import { WorkflowCard } from "./WorkflowCard";
import { WorkflowMenu } from "./WorkflowMenu";

const CARD_MOTION = { duration: 0.2 } as const;

/** Reads the chosen export file; a file that is not one is refused and nothing changes. */
async function importChosenFile(event: ChangeEvent<HTMLInputElement>) {
  const input = event.currentTarget;
  const file = input.files?.[0];
  input.value = "";
  if (!file) return;
  const result = parseWorkflowExport(await file.text());
  if (!result.ok) {
    notify({ service: "external", severity: "error", title: "No se pudo importar el workflow", body: result.error, windowOnly: true });
    return;
  }
  useWorkflowStore.getState().importWorkflow(result.workflow);
  notify({ service: "external", severity: "success", title: "Workflow importado", body: result.workflow.name, windowOnly: true });
}

/** Every workflow as a card; a click opens it, the menu acts on it. */
export function WorkflowList() {
  const workflows = useWorkflowStore((state) => state.workflows);
  const [creating, setCreating] = useState(false);
  const [menu, setMenu] = useState<{ workflowId: string; at: { x: number; y: number } } | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const transition = useMotionTransition(CARD_MOTION);
  const open = () => setCreating(true);
  const openWorkflow = useCallback((id: string) => useWorkflowStore.getState().setActiveWorkflow(id), []);
  const openMenu = useCallback((workflow: Workflow, at: { x: number; y: number }) => setMenu({ workflowId: workflow.id, at }), []);

  return (
    <div className="workflow-list">
      <header className="workflow-list__header">
        <h1>Workflows</h1>
        <div className="workflow-list__actions">
          <button type="button" className="workflow-list__import" onClick={() => picker.current?.click()}>
            <Upload size={14} /> Importar JSON
          </button>
          <input
            ref={picker}
            type="file"
            accept="application/json,.json"
            hidden
            data-testid="workflow-import"
            onChange={(event) => void importChosenFile(event)}
          />
          <button type="button" className="workflow-list__new" onClick={open}>
            <Plus size={14} /> Nuevo workflow
          </button>
        </div>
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
          <AnimatePresence initial={false}>
            {workflows.map((workflow) => (
              <motion.div
                key={workflow.id}
                layout
                initial={{ opacity: 0, y: 10 }}
                animate={{ opacity: 1, y: 0, scale: 1 }}
                exit={{ opacity: 0, scale: 0.95 }}
                transition={transition}
              >
                <WorkflowCard workflow={workflow} onOpen={openWorkflow} onMenu={openMenu} />
              </motion.div>
            ))}
          </AnimatePresence>
        </div>
      )}
      {creating && <CreateWorkflowDialog onClose={() => setCreating(false)} />}
      {menu && <WorkflowMenu workflowId={menu.workflowId} at={menu.at} onClose={() => setMenu(null)} />}
    </div>
  );
}
