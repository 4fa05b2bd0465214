import { Download } from "lucide-react";
import { offerDownload } from "../exportFile";
import { historyCsv, historyStats } from "./history";
import { useNodeHistory } from "./historyStore";
import "./nodeHistory.css";

const msText = (ms: number | null) => (ms === null ? "—" : `${ms} ms`);

/** A node's uptime and latency over 24 h, 7 d and 30 d, with its buckets as a CSV download. */
export function NodeHistory({ workflowId, nodeId, name }: { workflowId: string; nodeId: string; name?: string }) {
  const series = useNodeHistory((state) => state.data[`${workflowId}:${nodeId}`]);
  const stats = historyStats(series, Date.now());
  const exportCsv = () =>
    offerDownload({ name: `historial-${nodeId}.csv`, type: "text/csv", text: historyCsv(name ?? nodeId, series) });
  return (
    <section className="inspector__section node-history" aria-label="Disponibilidad">
      <h3 className="side-panel__title">Disponibilidad</h3>
      <table className="node-history__table">
        <thead>
          <tr>
            <th />
            <th>Uptime</th>
            <th>p50</th>
            <th>p95</th>
          </tr>
        </thead>
        <tbody>
          {stats.map((window) => (
            <tr key={window.label}>
              <th scope="row">{window.label}</th>
              <td>{window.uptime === null ? "—" : `${window.uptime}%`}</td>
              <td>{msText(window.p50)}</td>
              <td>{msText(window.p95)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <button type="button" className="side-panel__button" disabled={!series} onClick={exportCsv}>
        <Download size={14} /> Exportar CSV
      </button>
    </section>
  );
}
