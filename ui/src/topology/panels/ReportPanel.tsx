import { Download } from "lucide-react";
import { offerDownload } from "../exportFile";
import type { Workflow } from "../model";
import { useWorkflowStore } from "../store";
import { findWorkflow } from "../workflowStore";
import { AMBER, GREEN, GREY, healthCounts, RED, reportAverage, reportFile, reportSuccess } from "./workflowSummary";

function Tile({ label, value, color }: { label: string; value: string | number; color?: string }) {
  return (
    <div className="report-panel__tile">
      <span className="report-panel__value" style={color ? { color } : undefined}>
        {value}
      </span>
      <span className="report-panel__label">{label}</span>
    </div>
  );
}

/** The side panel while nothing is selected: the workflow in figures, and its report file. */
export function ReportPanel({ workflow }: { workflow: Workflow }) {
  const counts = healthCounts(workflow.nodes);
  const average = reportAverage(workflow.nodes);
  const success = reportSuccess(counts);
  const exportReport = () => {
    // Always the record of this moment, whatever this panel last drew.
    const current = findWorkflow(useWorkflowStore.getState(), workflow.id) ?? workflow;
    offerDownload(reportFile(current, new Date()));
  };
  return (
    <aside className="side-panel report-panel" aria-label="Reporte del workflow">
      <header className="report-panel__head">
        <h2>{workflow.name}</h2>
        {workflow.description && <p>{workflow.description}</p>}
      </header>
      <div className="report-panel__tiles">
        <Tile label=" Services" value={workflow.nodes.length} />
        <Tile label=" Connections" value={workflow.edges.length} />
      </div>
      <h3 className="side-panel__title">Node Health</h3>
      <div className="report-panel__tiles">
        <Tile label="Healthy" value={counts.healthy} color={GREEN} />
        <Tile label="Degraded" value={counts.degraded} color={AMBER} />
        <Tile label="Unhealthy" value={counts.unhealthy} color={RED} />
        <Tile label="Unknown" value={counts.unknown} color={GREY} />
      </div>
      <h3 className="side-panel__title">Performance</h3>
      <dl className="report-panel__figures">
        <div>
          <dt>Avg Latency</dt>
          <dd style={{ color: average.color }}>{average.text}</dd>
        </div>
        <div>
          <dt>Success Rate</dt>
          <dd style={{ color: success.color }}>{success.text}</dd>
        </div>
      </dl>
      <button type="button" className="side-panel__button" onClick={exportReport}>
        <Download size={14} /> Export Report
      </button>
    </aside>
  );
}
