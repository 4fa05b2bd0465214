import { WorkflowEditor } from "./panels/WorkflowEditor";
import { WorkflowList } from "./list/WorkflowList";
import "./panels/panels.css";
import { useWorkflowStore } from "./store";
import { findWorkflow } from "./workflowStore";

/** The open workflow's editor, or the list when none is open (or the open one is gone). */
export function TopologyView() {
  const workflow = useWorkflowStore((state) => findWorkflow(state, state.activeWorkflowId));
  return workflow ? <WorkflowEditor key={workflow.id} workflow={workflow} /> : <WorkflowList />;
}
