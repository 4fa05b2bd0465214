import { useCallback, useRef, useState } from "react";
import { WorkflowCanvas, type CanvasSelection } from "../canvas/WorkflowCanvas";
import type { Workflow } from "../model";
import { ADDED_AT, freePosition } from "../canvas/placement";
import { nodeFromDescriptor, type ResourceDescriptor } from "../palette/descriptor";
import { ResourcePalette } from "../palette/ResourcePalette";
import { EdgeInspector } from "../inspectors/EdgeInspector";
import { NodeInspector } from "../inspectors/NodeInspector";
import { SettingsDrawer } from "../settings/SettingsDrawer";
import { useWorkflowStore } from "../store";
import { findWorkflow } from "../workflowStore";
import { useHealthChecker } from "../useHealthChecker";
import { useProviderStates } from "../useProviderStates";
import { EditorHeader } from "./EditorHeader";
import { ReportPanel } from "./ReportPanel";
import { StatusBar } from "./StatusBar";
import { takeFirstWelcome } from "./welcomeFlag";
import { WelcomeOverlay } from "./WelcomeOverlay";

const NOTHING_SELECTED: CanvasSelection = { nodeId: null, edgeId: null };

/** What the side panel shows: the selected node or edge while it still exists, else the report. */
function SidePanel({ workflow, selection, onClear }: { workflow: Workflow; selection: CanvasSelection; onClear(): void }) {
  const store = useWorkflowStore.getState;
  const node = workflow.nodes.find((candidate) => candidate.id === selection.nodeId);
  if (node) {
    return (
      <NodeInspector
        node={node}
        onClose={onClear}
        onRemove={() => {
          store().removeNode(workflow.id, node.id);
          onClear();
        }}
      />
    );
  }
  const edge = workflow.edges.find((candidate) => candidate.id === selection.edgeId);
  if (edge) {
    return (
      <EdgeInspector
        edge={edge}
        onClose={onClear}
        onRemove={() => {
          store().removeEdge(workflow.id, edge.id);
          onClear();
        }}
        onChangeType={(type) => store().updateEdgeConnectionType(workflow.id, edge.id, type)}
      />
    );
  }
  return <ReportPanel workflow={workflow} />;
}

/**
 * The open workflow: header, palette, canvas, side panel and status bar; it shows the results of
 * the background checks, and its Refresh runs one at once. Its view state (selection, menus,
 * panels) starts afresh for every workflow.
 */
export function WorkflowEditor({ workflow }: { workflow: Workflow }) {
  const dragging = useRef(false);
  const isDragging = useCallback(() => dragging.current, []);
  const [refreshCount, setRefreshCount] = useState(0);
  const [selection, setSelection] = useState(NOTHING_SELECTED);
  const [panelsHidden, setPanelsHidden] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [welcome, setWelcome] = useState(() => takeFirstWelcome(window.localStorage));
  useHealthChecker(workflow.id, workflow.settings.pollingIntervalMs <= 0, refreshCount, isDragging);
  useProviderStates(workflow);

  // Read from the store, not the render's record: two adds in one frame must see each other.
  const addResource = useCallback((descriptor: ResourceDescriptor) => {
    const store = useWorkflowStore.getState();
    const taken = findWorkflow(store, workflow.id)?.nodes.map((node) => node.position) ?? [];
    store.addNode(workflow.id, nodeFromDescriptor(descriptor, freePosition(taken, ADDED_AT)));
  }, [workflow.id]);

  return (
    <div className="workflow-editor">
      <EditorHeader
        workflow={workflow}
        panelsHidden={panelsHidden}
        onRefresh={() => setRefreshCount((count) => count + 1)}
        onHelp={() => setWelcome(true)}
        onTogglePanels={() => setPanelsHidden((hidden) => !hidden)}
        onSettings={() => setSettingsOpen(true)}
      />
      <div className="workflow-editor__row">
        {!panelsHidden && <ResourcePalette nodes={workflow.nodes} onAdd={addResource} />}
        <WorkflowCanvas key={workflow.id} workflowId={workflow.id} dragging={dragging} onSelect={setSelection} />
        {!panelsHidden && <SidePanel workflow={workflow} selection={selection} onClear={() => setSelection(NOTHING_SELECTED)} />}
      </div>
      <StatusBar nodes={workflow.nodes} />
      {settingsOpen && <SettingsDrawer workflow={workflow} onClose={() => setSettingsOpen(false)} />}
      {welcome && <WelcomeOverlay onClose={() => setWelcome(false)} />}
    </div>
  );
}
