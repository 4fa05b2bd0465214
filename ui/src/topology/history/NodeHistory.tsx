import { Download } from "lucide-react";
import { useEffect, useState } from "react";
import { exportCsv, nodeUptime, type SpanFigures, type SpanName } from "../../bridge/history";
import { offerDownload } from "../exportFile";
import { useNodeHistory } from "./historyStore";
import "./nodeHistory.css";

export const SPANS: readonly { name: SpanName; label: string }[] = [
  { name: "24h", label: "24 h" },
  { name: "7d", label: "7 d" },
  { name: "30d", label: "30 d" },
  { name: "90d", label: "90 d" },
  { name: "365d", label: "1 año" },
];
const YEAR_MS = 365 * 24 * 3_600_000;

const msText = (ms: number | null | undefined) => (ms === null || ms === undefined ? "—" : `${ms} ms`);
const uptimeText = (uptime: number | null | undefined) =>
  uptime === null || uptime === undefined ? "—" : `${(Math.floor(uptime * 100) / 100).toString()}%`;

/** The node's figures from the host's history, read again each time a batch of checks is stored. */
function useUptime(workflowId: string, nodeId: string) {
  const stored = useNodeHistory((state) => state.stored);
  const [figures, setFigures] = useState<SpanFigures[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    nodeUptime(
      workflowId,
      nodeId,
      SPANS.map((span) => span.name),
    ).then(
      (spans) => current && (setFigures(spans), setError(null)),
      (text: string) => current && setError(text),
    );
    return () => {
      current = false;
    };
  }, [workflowId, nodeId, stored]);
  return { figures, error };
}

/** A node's uptime and latency over 24 h to a year, with its hourly buckets as a CSV download. */
export function NodeHistory({ workflowId, nodeId }: { workflowId: string; nodeId: string }) {
  const { figures, error } = useUptime(workflowId, nodeId);
  const hasChecks = figures?.some((span) => span.count > 0) ?? false;
  const exportSeries = async () => {
    const to = Date.now();
    const text = await exportCsv({ kind: "series", workflow: workflowId, node: nodeId, from: to - YEAR_MS, to, step: "hour" });
    offerDownload({ name: `historial-${nodeId}.csv`, type: "text/csv", text });
  };
  return (
    <section className="inspector__section node-history" aria-label="Disponibilidad">
      <h3 className="side-panel__title">Disponibilidad</h3>
      {error && <p className="node-history__error">{error}</p>}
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
          {SPANS.map(({ name, label }, i) => {
            const span = figures?.[i];
            return (
              <tr key={name} data-span={name}>
                <th scope="row">{label}</th>
                <td>{uptimeText(span?.uptime)}</td>
                <td>{msText(span?.p50)}</td>
                <td>{msText(span?.p95)}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <button type="button" className="side-panel__button" disabled={!hasChecks} onClick={() => void exportSeries().catch(() => undefined)}>
        <Download size={14} /> Exportar CSV
      </button>
    </section>
  );
}
