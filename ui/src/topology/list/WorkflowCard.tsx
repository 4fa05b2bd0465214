import { MoreHorizontal } from "lucide-react";
import { memo, type MouseEvent } from "react";
import { relativeTimeEn } from "../../core/timeTexts";
import type { Workflow } from "../model";
import { healthCounts, providerDots } from "../panels/workflowSummary";

export interface WorkflowCardProps {
  workflow: Workflow;
  onOpen(workflowId: string): void;
  onMenu(workflow: Workflow, at: { x: number; y: number }): void;
}

/** What a card draws; a check pass that changes only latencies leaves every card alone. */
export function sameCardLook(a: Workflow, b: Workflow): boolean {
  return (
    a.name === b.name &&
    a.description === b.description &&
    a.settings.color === b.settings.color &&
    a.updatedAt === b.updatedAt &&
    a.nodes.length === b.nodes.length &&
    a.nodes.every((node, i) => node.health === b.nodes[i].health && node.provider === b.nodes[i].provider)
  );
}

/** Every node is counted once, under its own health: a card of nodes all down says so. */
const CARD_COUNTS = ["healthy", "degraded", "unhealthy", "unknown"] as const;

function Card({ workflow, onOpen, onMenu }: WorkflowCardProps) {
  const counts = healthCounts(workflow.nodes);
  const menuAt = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    onMenu(workflow, { x: event.clientX, y: event.clientY });
  };
  return (
    <div
      className="workflow-card"
      role="button"
      tabIndex={0}
      data-workflow={workflow.id}
      onClick={() => onOpen(workflow.id)}
      onKeyDown={(event) => event.key === "Enter" && event.target === event.currentTarget && onOpen(workflow.id)}
      onContextMenu={menuAt}
    >
      <div className="workflow-card__top">
        <span className="workflow-card__dot" style={{ background: workflow.settings.color }} />
        <div className="workflow-card__titles">
          <span className="workflow-card__name">{workflow.name}</span>
          {workflow.description && <span className="workflow-card__description">{workflow.description}</span>}
        </div>
        <button type="button" className="workflow-card__more" aria-label="Menú del workflow" onClick={menuAt}>
          <MoreHorizontal size={16} />
        </button>
      </div>
      <div className="workflow-card__row">
        <span className="workflow-card__count">{workflow.nodes.length} servicios</span>
        {providerDots(workflow.nodes).map(({ provider, color }) => (
          <span key={provider} className="workflow-card__provider" title={provider} style={{ background: color }} />
        ))}
      </div>
      {counts.total > 0 && (
        <div className="workflow-card__row workflow-card__health">
          {CARD_COUNTS.filter((health) => counts[health] > 0).map((health) => (
            <span key={health} className={`workflow-card__${health}`}>
              {counts[health]} {health}
            </span>
          ))}
        </div>
      )}
      <span className="workflow-card__updated">Actualizado {relativeTimeEn(workflow.updatedAt)}</span>
    </div>
  );
}

export const WorkflowCard = memo(Card, (a, b) => a.onOpen === b.onOpen && a.onMenu === b.onMenu && sameCardLook(a.workflow, b.workflow));
