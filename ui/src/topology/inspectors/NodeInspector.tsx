import { Trash2, X } from "lucide-react";
import { useState } from "react";
import { NodeHistory } from "../history/NodeHistory";
import { relativeTimeEn } from "../../core/timeTexts";
import { typeCaption } from "../canvas/nodeStyles";
import { DEFAULT_STATUS_RANGE, type StatusRange, type WorkflowNode } from "../model";
import { Sparkline } from "../panels/Sparkline";
import { Switch } from "../panels/Switch";
import { useWorkflowStore } from "../store";
import { ActiveAlert } from "./ActiveAlert";
import { CheckFindings, ContentAssertionEditor } from "./CheckDetails";
import { msText, nodeAlertText, nodeHealthStyle, parseStatusRange, unknownHealthText } from "./styles";

export interface NodeInspectorProps {
  node: WorkflowNode;
  onClose(): void;
  onRemove(): void;
}

/** Opt-in: which answer statuses count as up; off means any answer does. */
function StatusExpectation({ node }: { node: WorkflowNode }) {
  const range = node.statusExpectation;
  const [minText, setMinText] = useState(String(range?.min ?? DEFAULT_STATUS_RANGE.min));
  const [maxText, setMaxText] = useState(String(range?.max ?? DEFAULT_STATUS_RANGE.max));
  const store = (expectation: StatusRange | undefined) =>
    useWorkflowStore.getState().updateNodeStatusExpectation(node.workflowId, node.id, expectation);
  const valid = parseStatusRange(minText, maxText);
  const edit = (min: string, max: string) => {
    setMinText(min);
    setMaxText(max);
    const typed = parseStatusRange(min, max);
    if (typed) store(typed);
  };
  return (
    <section className="inspector__section">
      <Switch
        label="Exigir código de estado"
        checked={range !== undefined}
        onChange={(on) => store(on ? (valid ?? DEFAULT_STATUS_RANGE) : undefined)}
      />
      {range && (
        <div className="inspector__range">
          <input
            type="number"
            min={100}
            max={599}
            aria-label="Código mínimo"
            aria-invalid={!valid}
            value={minText}
            onChange={(event) => edit(event.target.value, maxText)}
          />
          <span>–</span>
          <input
            type="number"
            min={100}
            max={599}
            aria-label="Código máximo"
            aria-invalid={!valid}
            value={maxText}
            onChange={(event) => edit(minText, event.target.value)}
          />
        </div>
      )}
      {range && !valid && <p className="inspector__hint">Usa dos códigos entre 100 y 599, el primero no mayor.</p>}
    </section>
  );
}

/** One node as the store holds it now: every check pass shows here at once. */
export function NodeInspector({ node, onClose, onRemove }: NodeInspectorProps) {
  const look = nodeHealthStyle(node.health);
  const alert = nodeAlertText(node.health);
  return (
    <aside className="side-panel inspector" aria-label="Inspector de nodo">
      <header className="inspector__head">
        <div>
          <span className="inspector__kind">
            <span className="inspector__dot" style={{ background: look.mark }} />
            {typeCaption(node.resourceType)}
          </span>
          <h2>{node.label}</h2>
          <span className="inspector__muted">{node.provider}</span>
        </div>
        <button type="button" className="icon-button" aria-label="Cerrar" onClick={onClose}>
          <X size={16} />
        </button>
      </header>
      <span className="inspector__pill" style={{ color: look.color, background: look.background }}>
        <span className="inspector__dot" style={{ background: look.mark }} />
        {node.health.toUpperCase()}
      </span>
      {node.health === "unknown" && <p className="inspector__source">{unknownHealthText(node)}</p>}
      <dl className="inspector__grid">
        <div>
          <dt>Provider</dt>
          <dd>{node.provider}</dd>
        </div>
        <div>
          <dt>Type</dt>
          <dd>{node.resourceType}</dd>
        </div>
        <div>
          <dt>Last Checked</dt>
          <dd>{node.lastChecked === null ? "—" : relativeTimeEn(node.lastChecked)}</dd>
        </div>
        <div>
          <dt>Service URL</dt>
          <dd>{node.serviceUrl ? "yes" : "—"}</dd>
        </div>
      </dl>
      <section className="inspector__section">
        <h3 className="side-panel__title">Latencia</h3>
        <span className="inspector__latency">{msText(node.latencyMs)}</span>
      </section>
      {node.latencyHistory.length >= 2 && (
        <section className="inspector__section">
          <h3 className="side-panel__title">Historial de latencia</h3>
          <Sparkline what="Historial de latencia" values={node.latencyHistory} width={200} height={40} color="var(--ok)" lineWidth={1.5} />
        </section>
      )}
      {(node.healthEndpoint || node.check) && <NodeHistory workflowId={node.workflowId} nodeId={node.id} />}
      {node.healthEndpoint && (
        <section className="inspector__section">
          <h3 className="side-panel__title">Health Endpoint</h3>
          <code className="inspector__endpoint">{node.healthEndpoint}</code>
        </section>
      )}
      <CheckFindings node={node} />
      {node.healthEndpoint && <StatusExpectation key={node.id} node={node} />}
      {node.healthEndpoint && <ContentAssertionEditor key={`assertion-${node.id}`} node={node} />}
      {node.tags.length > 0 && (
        <section className="inspector__section">
          <h3 className="side-panel__title">Tags</h3>
          <div className="inspector__tags">
            {node.tags.map((tag, i) => (
              <span key={`${i}-${tag}`} className="inspector__tag">
                {tag}
              </span>
            ))}
          </div>
        </section>
      )}
      <ActiveAlert text={alert} />
      <button type="button" className="side-panel__button side-panel__button--danger" onClick={onRemove}>
        <Trash2 size={14} /> Quitar del workflow
      </button>
    </aside>
  );
}
