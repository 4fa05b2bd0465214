import { MarkerType, type Edge, type Node } from "@xyflow/react";
import { connectionTypeInfo, type WorkflowEdge, type WorkflowNode } from "../model";

export type ServiceNodeType = Node<{ record: WorkflowNode }, "service">;
export type FlowEdgeType = Edge<{ record: WorkflowEdge }, "flow">;

function serviceNode(record: WorkflowNode, previous: ServiceNodeType | undefined): ServiceNodeType {
  return {
    id: record.id,
    type: "service",
    position: record.position,
    data: { record },
    // Selection and measured size belong to the canvas, not to the record.
    ...(previous ? { selected: previous.selected, measured: previous.measured } : {}),
  };
}

function flowEdge(record: WorkflowEdge, previous: FlowEdgeType | undefined): FlowEdgeType {
  const { color } = connectionTypeInfo(record.connectionType);
  return {
    id: record.id,
    source: record.source,
    target: record.target,
    type: "flow",
    data: { record },
    markerEnd: { type: MarkerType.ArrowClosed, color },
    style: { stroke: color },
    ...(previous ? { selected: previous.selected } : {}),
  };
}

/**
 * The canvas's nodes for the workflow's records. Records are replaced whenever they change, so
 * a canvas node whose record is the same object is kept as it is; a list with nothing new is
 * kept whole, which spares the canvas a pass over it.
 */
export function syncNodes(previous: readonly ServiceNodeType[], records: readonly WorkflowNode[]): ServiceNodeType[] {
  return syncList(previous, records, serviceNode);
}

export function syncEdges(previous: readonly FlowEdgeType[], records: readonly WorkflowEdge[]): FlowEdgeType[] {
  return syncList(previous, records, flowEdge);
}

function syncList<R extends { id: string }, E extends { id: string; data?: { record: R } }>(
  previous: readonly E[],
  records: readonly R[],
  make: (record: R, previous: E | undefined) => E,
): E[] {
  const byId = new Map(previous.map((element) => [element.id, element]));
  let changed = previous.length !== records.length;
  const next = records.map((record, index) => {
    const old = byId.get(record.id);
    if (old && old.data?.record === record) {
      if (previous[index] !== old) changed = true;
      return old;
    }
    changed = true;
    return make(record, old);
  });
  return changed ? next : (previous as E[]);
}
