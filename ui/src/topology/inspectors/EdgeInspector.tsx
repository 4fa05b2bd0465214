import { Bell, Clock, Trash2, X } from "lucide-react";
import { CONNECTION_TYPES, connectionTypeInfo, type ConnectionType, type EdgeAlertFields, type WorkflowEdge } from "../model";
import { Sparkline } from "../panels/Sparkline";
import { MsField, Switch } from "../panels/Switch";
import { useWorkflowStore } from "../store";
import { ActiveAlert } from "./ActiveAlert";
import { edgeAlertText, edgeStatusStyle, edgeTitle, msText } from "./styles";

export interface EdgeInspectorProps {
  edge: WorkflowEdge;
  onClose(): void;
  onRemove(): void;
  onChangeType(type: ConnectionType): void;
}

const NO_SERIES: number[] = [];

function EdgeAlerts({ edge }: { edge: WorkflowEdge }) {
  const store = (fields: EdgeAlertFields) => useWorkflowStore.getState().updateEdgeAlerts(edge.workflowId, edge.id, fields);
  return (
    <section className="inspector__section">
      <h3 className="side-panel__title">
        <Bell size={12} /> Alertas
      </h3>
      <Switch label="Activar alertas" checked={edge.alertEnabled} onChange={(on) => store({ alertEnabled: on })} />
      {edge.alertEnabled && (
        <>
          <label className="inspector__field">
            <span>Latencia &gt; ms</span>
            <MsField value={edge.latencyThresholdMs} onChange={(ms) => store({ latencyThresholdMs: ms })} />
          </label>
          <Switch
            label="Alerta si destino cae"
            checked={edge.downtimeAlert}
            onChange={(on) => store({ downtimeAlert: on })}
          />
        </>
      )}
    </section>
  );
}

/** One edge as the store holds it now, with its type and alert choices. */
export function EdgeInspector({ edge, onClose, onRemove, onChangeType }: EdgeInspectorProps) {
  const type = connectionTypeInfo(edge.connectionType);
  const status = edgeStatusStyle(edge.edgeStatus);
  const alert = edgeAlertText(edge.edgeStatus);
  const ends = `${edge.source} → ${edge.target}`;
  return (
    <aside className="side-panel inspector" aria-label="Inspector de arista">
      <header className="inspector__head">
        <div>
          <span className="inspector__kind">
            <span className="inspector__dot" style={{ background: type.color }} />
            {type.label.toUpperCase()}
          </span>
          <h2>{edgeTitle(edge)}</h2>
          <span className="inspector__muted inspector__ids">{ends}</span>
        </div>
        <button type="button" className="icon-button" aria-label="Cerrar" onClick={onClose}>
          <X size={16} />
        </button>
      </header>
      <section className="inspector__section">
        <h3 className="side-panel__title">Latencia combinada</h3>
        <div className="inspector__chart">
          <Sparkline what="Latencia combinada" values={edge.combinedLatencyHistory ?? NO_SERIES} width={240} height={48} color={type.color} lineWidth={1.5} />
        </div>
      </section>
      <section className="inspector__section">
        <h3 className="side-panel__title">
          <Clock size={12} /> Latencia
        </h3>
        <dl className="inspector__grid">
          <div>
            <dt>Source</dt>
            <dd className="inspector__mono">{msText(edge.sourceLatencyMs)}</dd>
          </div>
          <div>
            <dt>Target</dt>
            <dd className="inspector__mono">{msText(edge.targetLatencyMs)}</dd>
          </div>
        </dl>
      </section>
      <section className="inspector__section">
        <h3 className="side-panel__title">Estado</h3>
        <span className="inspector__pill" style={{ color: status.color, background: status.background }}>
          <span className="inspector__dot" style={{ background: status.mark }} />
          {edge.edgeStatus.toUpperCase()}
        </span>
      </section>
      <section className="inspector__section">
        <h3 className="side-panel__title">Tipo de conexión</h3>
        <div className="inspector__types" role="radiogroup" aria-label="Tipo de conexión">
          {CONNECTION_TYPES.map((info) => {
            const current = info.type === edge.connectionType;
            return (
              <button
                key={info.type}
                type="button"
                role="radio"
                aria-checked={current}
                className={`inspector__type${current ? " inspector__type--current" : ""}`}
                style={current ? { background: `${info.color}18`, color: info.color } : undefined}
                onClick={() => onChangeType(info.type)}
              >
                <span className="inspector__dot" style={{ background: current ? info.color : "var(--text-dim)" }} />
                <span>
                  <span className="inspector__type-label">{info.label}</span>
                  <span className="inspector__type-description">{info.description}</span>
                </span>
              </button>
            );
          })}
        </div>
      </section>
      <EdgeAlerts key={edge.id} edge={edge} />
      <ActiveAlert text={alert} />
      <button type="button" className="side-panel__button side-panel__button--danger" onClick={onRemove}>
        <Trash2 size={14} /> Eliminar arista
      </button>
    </aside>
  );
}
