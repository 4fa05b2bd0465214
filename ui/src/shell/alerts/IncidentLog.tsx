import { Check, Download } from "lucide-react";
import { useEffect, useMemo, useState, type FormEvent } from "react";
import { exportCsv, type Incident } from "../../bridge/history";
import { useWorkflowStore } from "../../topology/store";
import { offerDownload } from "../../topology/exportFile";
import { FilterSelect } from "./FilterSelect";
import { useIncidentLog, visibleIncidents, workflowOfKey, type IncidentStatus } from "../../alerting/incidentLog";

const STATUS_OPTIONS: [IncidentStatus, string][] = [
  ["open", "Abiertos"],
  ["acknowledged", "Reconocidos"],
  ["all", "Todos"],
];

const when = (ms: number) => new Date(ms).toLocaleString("es-ES", { dateStyle: "short", timeStyle: "short" });

/** How long it lasted, or that it goes on. */
export function durationText(incident: Pick<Incident, "started" | "ended">): string {
  if (incident.ended === null) return "en curso";
  const minutes = Math.max(Math.round((incident.ended - incident.started) / 60_000), 0);
  if (minutes < 60) return `${minutes} min`;
  const hours = Math.floor(minutes / 60);
  return minutes % 60 ? `${hours} h ${minutes % 60} min` : `${hours} h`;
}

function NoteForm({ id }: { id: number }) {
  const note = useIncidentLog((state) => state.note);
  const [text, setText] = useState("");
  const submit = (event: FormEvent) => {
    event.preventDefault();
    const trimmed = text.trim();
    if (trimmed === "") return;
    void note(id, trimmed).then(() => setText(""));
  };
  return (
    <form className="incident__note-form" onSubmit={submit}>
      <input value={text} maxLength={4000} placeholder="Añadir una nota…" aria-label="Nota del incidente" onChange={(e) => setText(e.target.value)} />
      <button type="submit" disabled={text.trim() === ""}>
        Añadir nota
      </button>
    </form>
  );
}

function IncidentRow({ incident, workflowName }: { incident: Incident; workflowName: string }) {
  const acknowledge = useIncidentLog((state) => state.acknowledge);
  return (
    <li className="incident" data-incident={incident.id} data-open={incident.ended === null} data-acknowledged={incident.acknowledged}>
      <div className="incident__head">
        <span className="incident__texts">
          <strong>{incident.cause}</strong>
          <span>
            {workflowName} · {when(incident.started)} · {durationText(incident)}
          </span>
        </span>
        <button
          type="button"
          className="incident__ack"
          aria-pressed={incident.acknowledged}
          onClick={() => void acknowledge(incident.id, !incident.acknowledged)}
        >
          <Check size={14} aria-hidden /> {incident.acknowledged ? "Reconocido" : "Reconocer"}
        </button>
      </div>
      {incident.notes.length > 0 && (
        <ul className="incident__notes">
          {incident.notes.map((note, index) => (
            <li key={index}>
              <span className="mono">{when(note.at)}</span> {note.text}
            </li>
          ))}
        </ul>
      )}
      <NoteForm id={incident.id} />
    </li>
  );
}

/** The outages the history kept, across restarts: filtered, acknowledged, annotated and exported. */
export function IncidentLog() {
  const { incidents, error, load } = useIncidentLog();
  const workflows = useWorkflowStore((state) => state.workflows);
  const [status, setStatus] = useState<IncidentStatus>("all");
  const [workflow, setWorkflow] = useState("all");
  const [exportError, setExportError] = useState<string | null>(null);
  useEffect(() => void load(), [load]);

  const names = useMemo(() => new Map(workflows.map((each) => [each.id, each.name])), [workflows]);
  const workflowOptions: [string, string][] = useMemo(() => {
    const ids = [...new Set(incidents.map((incident) => workflowOfKey(incident.root)))];
    return [["all", "Todos los workflows"], ...ids.map((id): [string, string] => [id, names.get(id) ?? id])];
  }, [incidents, names]);
  const visible = visibleIncidents(incidents, { status, workflow });
  const exportLog = async () => {
    const text = await exportCsv({ kind: "incidents" });
    offerDownload({ name: "incidentes.csv", type: "text/csv", text });
  };

  return (
    <section className="alerts-feed incident-log" aria-label="Incidentes">
      <header className="alerts-feed__header">
        <span>Incidentes</span>
        <span className="alerts-feed__filters">
          <FilterSelect label="Estado del incidente" value={status} options={STATUS_OPTIONS} onChange={(value) => setStatus(value as IncidentStatus)} />
          <FilterSelect label="Workflow del incidente" value={workflow} options={workflowOptions} onChange={setWorkflow} />
          <button type="button" className="incident-log__export" disabled={incidents.length === 0} onClick={() => void exportLog().then(() => setExportError(null), (text) => setExportError(String(text)))}>
            <Download size={14} aria-hidden /> Exportar CSV
          </button>
        </span>
      </header>
      {(error ?? exportError) && <p className="incident-log__error">{error ?? exportError}</p>}
      {visible.length === 0 ? (
        <p className="incident-log__empty">{incidents.length === 0 ? "Ningún incidente registrado" : "Ningún incidente con estos filtros"}</p>
      ) : (
        <ul className="incident-log__list">
          {visible.map((incident) => (
            <IncidentRow key={incident.id} incident={incident} workflowName={names.get(workflowOfKey(incident.root)) ?? workflowOfKey(incident.root)} />
          ))}
        </ul>
      )}
    </section>
  );
}
