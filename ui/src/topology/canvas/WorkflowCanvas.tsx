import {
  Background,
  BackgroundVariant,
  MiniMap,
  ReactFlow,
  ReactFlowProvider,
  useEdgesState,
  useReactFlow,
  useViewportStore,
  type Connection,
  type EdgeTypes,
  type NodeTypes,
  type ReactFlowProps,
} from "@xyflow/react";
import "@xyflow/react/dist/base.css";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type DragEvent, type MouseEvent, type RefObject } from "react";
import { parseDescriptor, nodeFromDescriptor } from "../palette/descriptor";
import { useWorkflowStore } from "../store";
import { findWorkflow } from "../workflowStore";
import { layeredPositions } from "./autoLayout";
import { canvasClassName, FAR_ZOOM } from "./canvasStyles";
import { CanvasToolbar } from "./CanvasToolbar";
import { EDGE_LABEL_LAYER_SELECTOR, EdgeLabelLayer } from "./edgeLabelLayer";
import { exportCanvasPng } from "./exportPng";
import { syncEdges, syncNodes, type FlowEdgeType, type ServiceNodeType } from "./flowElements";
import { FlowEdge } from "./FlowEdge";
import { freeFormNode, NEW_SERVICE_PROMPT } from "./freeFormNode";
import { newEdge } from "./newEdge";
import { freePosition } from "./placement";
import { ServiceNode } from "./ServiceNode";
import "./canvas.css";

const NODE_TYPES: NodeTypes = { service: ServiceNode } as NodeTypes;
const EDGE_TYPES: EdgeTypes = { flow: FlowEdge } as EdgeTypes;
const DELETE_KEYS = ["Backspace", "Delete"];
const SNAP: [number, number] = [16, 16];
const PRO = { hideAttribution: true };
const DEFAULT_EDGE_OPTIONS = { type: "flow" };
/** A fit never zooms past the cards' own size: one card blown up to fill the canvas hides where the next one goes. */
const FIT_OPTIONS = { maxZoom: 1, padding: 0.2 };

/** What the user clicked on the canvas: a node, an edge, or the empty surface (neither). */
export interface CanvasSelection {
  nodeId: string | null;
  edgeId: string | null;
}

export interface WorkflowCanvasProps {
  workflowId: string;
  /** Set from the start to the end of a node drag; the health checker reads it. */
  dragging: RefObject<boolean>;
  onSelect?: (selection: CanvasSelection) => void;
}

export function WorkflowCanvas(props: WorkflowCanvasProps) {
  return (
    <ReactFlowProvider>
      <CanvasSurface {...props} />
    </ReactFlowProvider>
  );
}

const store = () => useWorkflowStore.getState();

/**
 * The canvas's event handlers, made once per workflow: the canvas hands click handlers to every
 * node and edge wrapper and copies the rest into its own store, so a new function on each render
 * (every health check) would redraw all 200 wrappers and notify every subscriber again.
 */
function canvasHandlers(
  workflowId: string,
  dragging: RefObject<boolean>,
  onSelect: WorkflowCanvasProps["onSelect"],
): Partial<ReactFlowProps<ServiceNodeType, FlowEdgeType>> {
  return {
    onNodeDragStart: () => (dragging.current = true),
    onNodeDragStop: (_event, _node, moved) => {
      dragging.current = false;
      for (const node of moved) store().updateNodePosition(workflowId, node.id, node.position);
    },
    onNodesDelete: (removed) => removed.forEach((node) => store().removeNode(workflowId, node.id)),
    onEdgesDelete: (removed) => removed.forEach((edge) => store().removeEdge(workflowId, edge.id)),
    onNodeClick: (_event, node) => onSelect?.({ nodeId: node.id, edgeId: null }),
    onEdgeClick: (_event, edge) => onSelect?.({ nodeId: null, edgeId: edge.id }),
    onPaneClick: () => onSelect?.({ nodeId: null, edgeId: null }),
  };
}

/**
 * The canvas keeps the nodes in its own store: a drag step moves the node there and redraws only
 * that card and its edges, and the workflow store hears of the move once, on drag stop. Changes
 * of the workflow's node records are handed over to the canvas here. Edges do not move in a drag,
 * so they stay in this component's state: a new connection becomes an edge through its stored
 * record only (the canvas would add a bare edge of its own to a store it keeps).
 */
function useCanvasElements(workflowId: string) {
  const workflow = useWorkflowStore((state) => findWorkflow(state, workflowId));
  const flow = useReactFlow<ServiceNodeType, FlowEdgeType>();
  const [initialNodes] = useState(() => syncNodes([], workflow?.nodes ?? []));
  const [edges, setEdges, onEdgesChange] = useEdgesState<FlowEdgeType>([]);
  const nodeRecords = workflow?.nodes;
  const edgeRecords = workflow?.edges;
  useLayoutEffect(() => flow.setNodes((previous) => syncNodes(previous, nodeRecords ?? [])), [nodeRecords, flow]);
  useLayoutEffect(() => setEdges((previous) => syncEdges(previous, edgeRecords ?? [])), [edgeRecords, setEdges]);
  return { workflow, flow, initialNodes, edges, onEdgesChange };
}

function CanvasSurface({ workflowId, dragging, onSelect }: WorkflowCanvasProps) {
  const { workflow, flow, initialNodes, edges, onEdgesChange } = useCanvasElements(workflowId);
  const [minimap, setMinimap] = useState(false);
  const area = useRef<HTMLDivElement>(null);
  const [labelLayer, setLabelLayer] = useState<Element | null>(null);
  useLayoutEffect(() => setLabelLayer(area.current?.querySelector(EDGE_LABEL_LAYER_SELECTOR) ?? null), []);
  // A boolean, so panning and zooming redraw the surface only when the zoom crosses the mark.
  const zoomedOut = useViewportStore((viewport) => viewport.transform[2] < FAR_ZOOM);

  const applyAutoLayout = useCallback(() => {
    const current = findWorkflow(store(), workflowId);
    if (!current) return;
    const placed = layeredPositions(current.nodes, current.edges, current.settings.layoutAlgorithm);
    for (const { id, position } of placed) store().updateNodePosition(workflowId, id, position);
    // The moved cards reach the canvas in this frame's layout effect; the fit waits for their sizes.
    void flow.fitView({ ...FIT_OPTIONS, duration: 200 });
  }, [workflowId, flow]);

  useEffect(() => {
    window.__applyAutoLayout = applyAutoLayout;
    return () => {
      if (window.__applyAutoLayout === applyAutoLayout) delete window.__applyAutoLayout;
    };
  }, [applyAutoLayout]);

  const exportPng = useCallback(() => {
    const surface = area.current?.querySelector<HTMLElement>(".react-flow");
    if (surface) void exportCanvasPng(surface, flow.getZoom(), workflowId);
  }, [flow, workflowId]);

  const onConnect = useCallback(
    ({ source, target }: Connection) => {
      const current = findWorkflow(store(), workflowId);
      if (current) store().addEdge(workflowId, newEdge(current, source, target));
    },
    [workflowId],
  );

  const handlers = useMemo(() => canvasHandlers(workflowId, dragging, onSelect), [workflowId, dragging, onSelect]);

  const onDragOver = (event: DragEvent) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    const descriptor = parseDescriptor(event.dataTransfer.getData("text/plain"));
    if (!descriptor) {
      console.error("Failed to add node from dropped data.");
      return;
    }
    store().addNode(workflowId, nodeFromDescriptor(descriptor, placeAt(event)));
  };

  /** A free spot at the pointer: the store's nodes, since two drops may land before a redraw. */
  const placeAt = (event: { clientX: number; clientY: number }) => {
    const wanted = flow.screenToFlowPosition({ x: event.clientX, y: event.clientY });
    return freePosition(findWorkflow(store(), workflowId)?.nodes.map((node) => node.position) ?? [], wanted);
  };

  // Caught on the way down: the canvas's zoom handler swallows the double-click it zooms on.
  const onDoubleClick = (event: MouseEvent) => {
    if ((event.target as Element).closest(".canvas-toolbar, .react-flow__minimap")) return;
    const position = placeAt(event);
    const node = freeFormNode(window.prompt(NEW_SERVICE_PROMPT, "") ?? "", position);
    if (node) store().addNode(workflowId, node);
  };

  return (
    <div
      className={canvasClassName(workflow?.nodes.length ?? 0, workflow?.settings, zoomedOut)}
      ref={area} onDragOver={onDragOver} onDrop={onDrop} onDoubleClickCapture={onDoubleClick}>
      <div className="workflow-canvas__surface">
        <EdgeLabelLayer.Provider value={labelLayer}>
          <ReactFlow<ServiceNodeType, FlowEdgeType>
            defaultNodes={initialNodes}
            edges={edges}
            nodeTypes={NODE_TYPES}
            edgeTypes={EDGE_TYPES}
            onEdgesChange={onEdgesChange}
            onConnect={onConnect}
            {...handlers}
            defaultEdgeOptions={DEFAULT_EDGE_OPTIONS}
            deleteKeyCode={DELETE_KEYS}
            snapToGrid
            snapGrid={SNAP}
            minZoom={0.15}
            maxZoom={3}
            // An empty canvas would otherwise fit on its first card.
            fitView={initialNodes.length > 0}
            fitViewOptions={FIT_OPTIONS}
            proOptions={PRO}
          >
            <Background variant={BackgroundVariant.Dots} bgColor="var(--bg)" color="var(--grid-dot)" gap={24} size={1.5} />
            {minimap && <MiniMap bgColor="var(--bg)" nodeColor="var(--surface-4)" maskColor="rgba(0,0,0,0.6)" pannable zoomable />}
          </ReactFlow>
        </EdgeLabelLayer.Provider>
      </div>
      <CanvasToolbar
        minimap={minimap}
        onFitView={() => void flow.fitView({ ...FIT_OPTIONS, duration: 200 })}
        onAutoLayout={applyAutoLayout}
        onToggleMinimap={() => setMinimap((shown) => !shown)}
        onExportPng={exportPng}
      />
    </div>
  );
}
