import { PlaceholderView } from "../shell/PlaceholderView";
import { useWorkflowStore } from "./store";
import { useHealthChecker } from "./useHealthChecker";
import { findWorkflow } from "./workflowStore";

const notDragging = () => false;

/**
 * The topology view until its editor exists: the open workflow is already checked while the
 * view shows, as the editor will do; without an open workflow nothing runs.
 */
export function TopologyView() {
  const openId = useWorkflowStore((state) => findWorkflow(state, state.activeWorkflowId)?.id ?? null);
  useHealthChecker(openId, 0, notDragging);
  return <PlaceholderView viewId="topology" />;
}
