import { Handle, Position, type NodeProps } from "@xyflow/react";
import { Activity, AlertTriangle, Cable, GitBranch, Globe, HardDrive, Mail, Search, Server, type LucideIcon } from "lucide-react";
import { memo } from "react";
import { workflowIncidents } from "../healthChecker";
import { Sparkline } from "../panels/Sparkline";
import { useWorkflowStore } from "../store";
import { findWorkflow } from "../workflowStore";
import type { ServiceNodeType } from "./flowElements";
import { healthStyle, latencyColor, typeCaption } from "./nodeStyles";
import "./incidentBadge.css";

const TYPE_ICONS: Record<string, LucideIcon> = {
  vercel_project: Globe,
  external_api: Globe,
  render_service: Server,
  koyeb_service: Server,
  resend_domain: Mail,
  resend_audience: Mail,
  koyeb_app: GitBranch,
  github_repo: GitBranch,
  tcp_check: Cable,
  dns_check: Search,
};

/** How many failing nodes this node's outage takes down with it; 0 when it is no incident's root. */
function useFoldedUnder(workflowId: string, nodeId: string): number {
  return useWorkflowStore((state) => {
    const workflow = findWorkflow(state, workflowId);
    const incident = workflow ? workflowIncidents(workflow).find((each) => each.root === nodeId) : undefined;
    return incident?.affected.length ?? 0;
  });
}

function ServiceNodeCard({ data: { record }, selected }: NodeProps<ServiceNodeType>) {
  const look = healthStyle(record.health);
  const Icon = TYPE_ICONS[record.resourceType] ?? HardDrive;
  const alerting = record.health === "degraded" || record.health === "unhealthy";
  const folded = useFoldedUnder(record.workflowId, record.id);
  const style = {
    "--node-color": look.color,
    "--node-text": look.text,
    "--node-border": selected ? look.selectedBorder : "rgba(51,65,85,0.5)",
    "--node-glow": look.glow,
  } as React.CSSProperties;
  return (
    <div className={`service-node service-node--${look.pill.toLowerCase()}${selected ? " service-node--selected" : ""}`} style={style}>
      {alerting && (
        <span className="service-node__alert" aria-label="Alerta">
          <AlertTriangle size={8} strokeWidth={3} />
        </span>
      )}
      {folded > 0 && (
        <span className="service-node__incident" title={`Origen del incidente: afecta a ${folded} ${folded === 1 ? "nodo" : "nodos"}`}>
          Origen · +{folded}
        </span>
      )}
      <Handle type="target" position={Position.Left} className="service-node__handle" />
      <div className="service-node__head">
        <span className="service-node__icon">
          <Icon size={15} />
        </span>
        <div className="service-node__titles">
          <span className="service-node__type">{typeCaption(record.resourceType)}</span>
          <span className="service-node__label">{record.label}</span>
        </div>
      </div>
      <div className="service-node__row">
        <span className="service-node__pill" style={{ background: look.pillBackground }}>
          <span className="service-node__dot" />
          {look.pill}
        </span>
        {record.latencyMs !== null && (
          <span className="service-node__latency" style={{ color: latencyColor(record.latencyMs) }}>
            <Activity size={11} />
            {Math.round(record.latencyMs)}ms
          </span>
        )}
      </div>
      {record.latencyHistory.length >= 2 && (
        <div className="service-node__spark">
          <Sparkline what={`Latencia de ${record.label}`} values={record.latencyHistory} width={80} height={16} color={look.color} lineWidth={1.2} />
        </div>
      )}
      <Handle type="source" position={Position.Right} className="service-node__handle" />
    </div>
  );
}

/** A card draws only these; drags, positions and other record fields do not redraw it. */
export function sameNodeLook(a: NodeProps<ServiceNodeType>, b: NodeProps<ServiceNodeType>): boolean {
  const x = a.data.record;
  const y = b.data.record;
  return (
    a.selected === b.selected &&
    x.health === y.health &&
    x.latencyMs === y.latencyMs &&
    x.label === y.label &&
    x.latencyHistory === y.latencyHistory &&
    x.resourceType === y.resourceType &&
    x.provider === y.provider
  );
}

export const ServiceNode = memo(ServiceNodeCard, sameNodeLook);
