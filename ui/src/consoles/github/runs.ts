/** How the Runs tab draws a run, a job or a step: its word and the tone of its row. */
export interface RunLook {
  text: string;
  tone: "ok" | "failed" | "running" | "quiet";
}

const FAILED = new Set(["failure", "timed_out", "startup_failure", "action_required"]);
const QUIET = new Set(["cancelled", "skipped", "neutral", "stale"]);

/** A finished item reads as its conclusion, one still going as its status. */
export function runLook({ status, conclusion }: { status: string; conclusion: string | null }): RunLook {
  if (status !== "completed" || conclusion === null) return { text: status.replace(/_/g, " ") || "—", tone: "running" };
  const text = conclusion.replace(/_/g, " ");
  if (conclusion === "success") return { text, tone: "ok" };
  return { text, tone: FAILED.has(conclusion) ? "failed" : QUIET.has(conclusion) ? "quiet" : "running" };
}

/** The status filter's chips: the provider's value (a status or a conclusion) and its label. */
export const STATUS_CHOICES: readonly (readonly [string, string])[] = [
  ["", "All"],
  ["in_progress", "In progress"],
  ["queued", "Queued"],
  ["failure", "Failure"],
  ["success", "Success"],
  ["cancelled", "Cancelled"],
];

/** "45s", "3m 20s", "1h 05m". */
export function durationText(ms: number): string {
  const seconds = Math.round(ms / 1000);
  if (seconds < 60) return `${seconds}s`;
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes}m ${String(seconds % 60).padStart(2, "0")}s`;
  return `${Math.floor(minutes / 60)}h ${String(minutes % 60).padStart(2, "0")}m`;
}
