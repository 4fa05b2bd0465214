import { ArrowLeft } from "lucide-react";
import { useCallback, useRef } from "react";
import { WorkflowCanvas } from "../canvas/WorkflowCanvas";
import type { Workflow } from "../model";
import { nodeFromDescriptor, randomDropPoint, type ResourceDescriptor } from "../palette/descriptor";
import { ResourcePalette } from "../palette/ResourcePalette";
import { useWorkflowStore } from "../store";
import { useHealthChecker } from "../useHealthChecker";

/** The open workflow: palette on the left, canvas in the middle; checked while it shows. */
export function WorkflowEditor({ workflow }: { workflow: Workflow }) {
  const dragging = useRef(false);
  const isDragging = useCallback(() => dragging.current, []);
  useHealthChecker(workflow.id, 0, isDragging);

  const addResource = useCallback(
    (descriptor: ResourceDescriptor) =>
      useWorkflowStore.getState().addNode(workflow.id, nodeFromDescriptor(descriptor, randomDropPoint())),
    [workflow.id],
  );

  return (
    <div className="workflow-editor">
      <header className="workflow-editor__header">
        <button
          type="button"
          className="workflow-editor__back"
          aria-label="Volver a Workflows"
          onClick={() => useWorkflowStore.getState().setActiveWorkflow(null)}
        >
          <ArrowLeft size={16} />
        </button>
        <span className="workflow-editor__crumb">Workflows</span>
        <span className="workflow-editor__divider" />
        <span className="workflow-editor__name">{workflow.name}</span>
      </header>
      <div className="workflow-editor__row">
        <ResourcePalette nodes={workflow.nodes} onAdd={addResource} />
        <WorkflowCanvas key={workflow.id} workflowId={workflow.id} dragging={dragging} />
      </div>
    </div>
  );
}
