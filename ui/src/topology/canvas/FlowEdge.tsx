import { BaseEdge, getBezierPath, type EdgeProps } from "@xyflow/react";
import { memo, useContext } from "react";
import { createPortal } from "react-dom";
import { connectionTypeInfo } from "../model";
import { EdgeLabelLayer } from "./edgeLabelLayer";
import { edgeStyle, latencyTag } from "./edgeStyles";
import type { FlowEdgeType } from "./flowElements";

function FlowEdgeCurve(props: EdgeProps<FlowEdgeType>) {
  const record = props.data!.record;
  const labelLayer = useContext(EdgeLabelLayer);
  const [path, labelX, labelY] = getBezierPath({ ...props, curvature: 0.25 });
  const look = edgeStyle(record, Boolean(props.selected));
  const latencies = latencyTag(record.sourceLatencyMs, record.targetLatencyMs);
  // Keyed by status so the bounded pulse plays again whenever the status turns bad.
  const pulse = look.troubled ? ` flow-edge--pulse-${record.edgeStatus}` : "";
  return (
    <>
      <BaseEdge
        id={props.id}
        path={path}
        markerEnd={props.markerEnd}
        className={`flow-edge${look.dashed ? " flow-edge--dashed" : ""}${pulse}`}
        style={{ stroke: look.stroke, strokeWidth: look.width, opacity: look.opacity }}
      />
      {look.troubled && (
        <path d={path} className={`flow-edge__halo${pulse}`} style={{ stroke: look.troubled }} strokeWidth={6} fill="none" />
      )}
      {labelLayer &&
        (record.label !== "" || latencies !== null) &&
        createPortal(
          <div
            className={`flow-edge__tag${record.label === "" ? " flow-edge__tag--latency-only" : ""}`}
            style={{
              transform: `translate(-50%, -50%) translate(${labelX}px, ${labelY}px)`,
              borderColor: `${connectionTypeInfo(record.connectionType).color}40`,
            }}
          >
            {record.label}
            {latencies !== null && <span className="flow-edge__latency">{latencies}</span>}
          </div>,
          labelLayer,
        )}
    </>
  );
}

/** An edge draws only these; moving other nodes or unrelated record fields do not redraw it. */
export function sameEdgeLook(a: EdgeProps<FlowEdgeType>, b: EdgeProps<FlowEdgeType>): boolean {
  const x = a.data!.record;
  const y = b.data!.record;
  return (
    a.selected === b.selected &&
    a.sourceX === b.sourceX &&
    a.sourceY === b.sourceY &&
    a.targetX === b.targetX &&
    a.targetY === b.targetY &&
    x.edgeStatus === y.edgeStatus &&
    x.sourceLatencyMs === y.sourceLatencyMs &&
    x.targetLatencyMs === y.targetLatencyMs &&
    x.label === y.label &&
    x.connectionType === y.connectionType
  );
}

export const FlowEdge = memo(FlowEdgeCurve, sameEdgeLook);
