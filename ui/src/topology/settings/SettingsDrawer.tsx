import { ChevronDown, Save, X } from "lucide-react";
import { useState } from "react";
import type { LayoutAlgorithm, Workflow, WorkflowSettings } from "../model";
import { confirmClearNodes, confirmDeleteWorkflow } from "../panels/workflowActions";
import { MsField, Switch } from "../panels/Switch";
import { useWorkflowStore } from "../store";
import { clearNodes, GLOBAL_THRESHOLD_ON_MS, LAYOUTS, PERIODS, saveSettings, SWATCHES } from "./settingsSave";
import "./settings.css";

const store = () => useWorkflowStore.getState();

function Section({ title, danger, children }: { title: string; danger?: boolean; children: React.ReactNode }) {
  return (
    <section className="settings-drawer__section">
      <h3 className={`settings-drawer__title${danger ? " settings-drawer__title--danger" : ""}`}>{title}</h3>
      {children}
    </section>
  );
}

/** A drop-down drawn in the document's theme: the toolkit's own look would break it. */
function Choice({ label, value, onChange, children }: { label: string; value: string | number; onChange(value: string): void; children: React.ReactNode }) {
  return (
    <label className="settings-drawer__field">
      <span>{label}</span>
      <span className="settings-drawer__select">
        <select value={value} onChange={(event) => onChange(event.target.value)}>
          {children}
        </select>
        <ChevronDown size={14} />
      </span>
    </label>
  );
}

/** The global threshold; the field follows the stored value when the switch changes it. */
function GlobalThreshold({ value, onChange }: { value: number; onChange(ms: number): void }) {
  return (
    <label className="settings-drawer__field">
      <span>Umbral de latencia global (ms)</span>
      <MsField value={value} onChange={onChange} />
    </label>
  );
}

/**
 * The workflow's settings over the editor. Name and description wait for "Guardar"; every
 * other choice is stored the moment it is made.
 */
export function SettingsDrawer({ workflow, onClose }: { workflow: Workflow; onClose(): void }) {
  const [name, setName] = useState(workflow.name);
  const [description, setDescription] = useState(workflow.description ?? "");
  const { settings } = workflow;
  const set = (fields: Partial<WorkflowSettings>) => store().updateWorkflowSettings(workflow.id, fields);

  const save = () => {
    saveSettings(useWorkflowStore, workflow.id, name, description);
    onClose();
  };
  const clear = async () => {
    if (await confirmClearNodes()) clearNodes(useWorkflowStore, workflow.id);
  };
  const remove = async () => {
    if (!(await confirmDeleteWorkflow(workflow.name, true))) return;
    store().deleteWorkflow(workflow.id);
    store().setActiveWorkflow(null);
    onClose();
  };

  return (
    <div className="settings-drawer__backdrop" onClick={onClose} onKeyDown={(event) => event.key === "Escape" && onClose()}>
      <aside
        className="settings-drawer"
        role="dialog"
        aria-modal="true"
        aria-labelledby="workflow-settings-title"
        onClick={(event) => event.stopPropagation()}
      >
        <header className="settings-drawer__head">
          <h2 id="workflow-settings-title">Ajustes</h2>
          <button type="button" className="settings-drawer__save" onClick={save}>
            <Save size={14} /> Guardar
          </button>
          <button type="button" className="icon-button" aria-label="Cerrar" onClick={onClose}>
            <X size={16} />
          </button>
        </header>
        <div className="settings-drawer__body">
          <Section title="General">
            <label className="settings-drawer__field settings-drawer__field--stacked">
              <span>Nombre</span>
              <input autoFocus value={name} onChange={(event) => setName(event.target.value)} />
            </label>
            <label className="settings-drawer__field settings-drawer__field--stacked">
              <span>Descripción</span>
              <textarea rows={3} value={description} onChange={(event) => setDescription(event.target.value)} />
            </label>
            <div className="settings-drawer__field settings-drawer__field--stacked">
              <span>Color del workflow</span>
              <div className="settings-drawer__swatches" role="radiogroup" aria-label="Color del workflow">
                {SWATCHES.map((color) => (
                  <button
                    key={color}
                    type="button"
                    role="radio"
                    aria-checked={settings.color === color}
                    aria-label={color}
                    className={`settings-drawer__swatch${settings.color === color ? " settings-drawer__swatch--current" : ""}`}
                    style={{ background: color }}
                    onClick={() => set({ color })}
                  />
                ))}
              </div>
            </div>
          </Section>
          <Section title="Monitoreo">
            <Choice label="Intervalo de refresh" value={settings.pollingIntervalMs} onChange={(ms) => set({ pollingIntervalMs: Number(ms) })}>
                {!PERIODS.some((period) => period.ms === settings.pollingIntervalMs) && (
                  <option value={settings.pollingIntervalMs}>{settings.pollingIntervalMs} ms</option>
                )}
                {PERIODS.map(({ label, ms }) => (
                  <option key={ms} value={ms}>
                    {label}
                  </option>
                ))}
            </Choice>
            <Switch label="Mostrar latencia en aristas" checked={settings.showLatencyLabels} onChange={(on) => set({ showLatencyLabels: on })} />
            <Switch label="Mostrar badges de salud en nodos" checked={settings.showHealthBadges} onChange={(on) => set({ showHealthBadges: on })} />
          </Section>
          <Section title="Alertas globales">
            <Switch label="Activar alertas del sistema" checked={settings.alertsEnabled} onChange={(on) => set({ alertsEnabled: on })} />
            {settings.alertsEnabled && (
              <>
                <Switch
                  label="Alerta si cualquier nodo pasa a unhealthy"
                  checked={settings.globalLatencyThresholdMs > 0}
                  onChange={(on) => set({ globalLatencyThresholdMs: on ? GLOBAL_THRESHOLD_ON_MS : 0 })}
                />
                <GlobalThreshold value={settings.globalLatencyThresholdMs} onChange={(ms) => set({ globalLatencyThresholdMs: ms })} />
              </>
            )}
          </Section>
          <Section title="Auto-layout">
            <Choice
              label="Algoritmo de layout"
              value={settings.layoutAlgorithm}
              onChange={(layout) => set({ layoutAlgorithm: layout as LayoutAlgorithm })}
            >
                {LAYOUTS.map(({ label, value }) => (
                  <option key={value} value={value}>
                    {label}
                  </option>
                ))}
            </Choice>
            <button type="button" className="settings-drawer__button" onClick={() => window.__applyAutoLayout?.()}>
              Aplicar auto-layout ahora
            </button>
          </Section>
          <Section title="Peligro" danger>
            <button type="button" className="settings-drawer__button settings-drawer__button--danger" onClick={() => void clear()}>
              Limpiar todos los nodos
            </button>
            <button type="button" className="settings-drawer__button settings-drawer__button--danger" onClick={() => void remove()}>
              Eliminar workflow
            </button>
          </Section>
        </div>
      </aside>
    </div>
  );
}
