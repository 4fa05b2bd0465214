import { memo } from "react";
import type { WorkflowNode } from "../model";
import { statusBarFigures } from "./workflowSummary";

/** Redrawn only when a node comes or goes, or a node's health or latency changes. */
export function sameStatusInputs(a: readonly WorkflowNode[], b: readonly WorkflowNode[]): boolean {
  return (
    a.length === b.length &&
    a.every((node, i) => node.health === b[i].health && node.latencyMs === b[i].latencyMs)
  );
}

function Bar({ nodes }: { nodes: readonly WorkflowNode[] }) {
  const { dot, items } = statusBarFigures(nodes);
  return (
    <footer className="status-bar" aria-label="Estado del workflow">
      {items.map(({ label, value, color }, i) => (
        <span key={label} className="status-bar__item">
          {i === 0 && <span className="status-bar__dot" style={{ background: dot }} />}
          <span className="status-bar__label">{label}</span>
          <span className="status-bar__value" style={{ color }}>
            {value}
          </span>
        </span>
      ))}
    </footer>
  );
}

export const StatusBar = memo(Bar, (a, b) => sameStatusInputs(a.nodes, b.nodes));
