import type { CSSProperties } from "react";
import { isVercelBuilding, type VercelDeployment } from "../../providers/vercel/client";

export const STATUSES = ["all", "READY", "BUILDING", "ERROR", "CANCELED", "QUEUED"] as const;

export type StatusChoice = (typeof STATUSES)[number];

export type RowAction = "redeploy" | "cancel" | null;

/** How the console draws and treats one deployment state. */
export interface StateLook {
  /** The badge's text. */
  label: string;
  /** The state's class suffix: each known state has its own, every other state is "unknown". */
  key: string;
  /** The colour of its dot and of its text outside the badge. */
  color: string;
  action: RowAction;
}

const READY = "var(--ok)";
const BUSY = "var(--warn)";
const FAILED = "var(--error)";
const IDLE = "var(--idle)";

// Cancel is offered while the provider can still cancel (it refuses once READY, ERROR or
// CANCELED); a failed deployment is offered a redeploy, the usual way past a transient failure. A BLOCKED deployment waits for someone to let it through and goes nowhere by itself,
// so it is drawn in the colour of what needs the user, with no action of its own.
const STATE_TABLE: Record<string, Omit<StateLook, "label" | "key">> = {
  READY: { color: READY, action: "redeploy" },
  BUILDING: { color: BUSY, action: "cancel" },
  INITIALIZING: { color: BUSY, action: "cancel" },
  QUEUED: { color: BUSY, action: "cancel" },
  ERROR: { color: FAILED, action: "redeploy" },
  BLOCKED: { color: FAILED, action: null },
  CANCELED: { color: IDLE, action: null },
  DELETED: { color: IDLE, action: null },
};

/** A known state's look; any other is shown as its own text, idle, with no action. */
export function stateLook(readyState: string | undefined): StateLook {
  const state = readyState ?? "";
  if (Object.hasOwn(STATE_TABLE, state)) return { ...STATE_TABLE[state], label: state, key: state.toLowerCase() };
  return { color: IDLE, action: null, label: state.trim() === "" ? "UNKNOWN" : state, key: "unknown" };
}

/** The colour of a state where the console shows it as a dot or text outside the badge. */
export const stateColor = (readyState: string | undefined): string => stateLook(readyState).color;

/** Counted with the builds under way (figures, the Building chip). */
export const isBuilding = isVercelBuilding;

/** The Building chip keeps every state counted as building; the other chips their own state. */
function matchesStatus(readyState: string, status: StatusChoice): boolean {
  if (status === "all") return true;
  return status === "BUILDING" ? isBuilding(readyState) : readyState === status;
}

export function statusChipLabel(status: StatusChoice): string {
  return status === "all" ? "All" : status.charAt(0) + status.slice(1).toLowerCase();
}

export function targetChipLabel(target: string): string {
  return target === "all" ? "All targets" : target.charAt(0).toUpperCase() + target.slice(1);
}

/** "all" and each distinct target in order of first appearance; only the first three get a chip. */
export function targetChoices(list: readonly VercelDeployment[]): string[] {
  const seen = new Set<string>();
  for (const d of list) if (d.target) seen.add(d.target);
  return ["all", ...seen].slice(0, 3);
}

export interface DeploymentFilter {
  search: string;
  status: StatusChoice;
  target: string;
}

export function filterActive({ search, status, target }: DeploymentFilter): boolean {
  return search !== "" || status !== "all" || target !== "all";
}

function matchesSearch(d: VercelDeployment, needle: string): boolean {
  return [d.name, d.url, d.meta?.githubCommitRef, d.meta?.githubCommitMessage].some(
    (field) => typeof field === "string" && field.toLowerCase().includes(needle),
  );
}

export function filterDeployments(list: readonly VercelDeployment[], { search, status, target }: DeploymentFilter): VercelDeployment[] {
  const needle = search.trim() === "" ? "" : search.toLowerCase();
  return list.filter(
    (d) =>
      (needle === "" || matchesSearch(d, needle)) &&
      matchesStatus(d.readyState, status) &&
      (target === "all" || d.target === target),
  );
}

/** The branch page of a commit on GitHub; "?" stands in for a missing owner or repository. */
export function branchUrl(meta: VercelDeployment["meta"], branch: string): string {
  return `https://github.com/${meta?.githubCommitOrg || "?"}/${meta?.githubCommitRepo || "?"}/tree/${branch}`;
}

const FADES: CSSProperties[] = Array.from({ length: 20 }, (_, index) => ({ animationDelay: `${index * 0.02}s` }));
const AT_ONCE: CSSProperties = { animation: "none" };

/**
 * The fade-in of a row as it appears at `index`: the first screenful fades in one row after
 * another; a row further down shows at once, as it appears by scrolling or a wider filter, where
 * a fade would only keep it blank for a moment.
 */
export function rowEntrance(index: number): CSSProperties {
  return FADES[index] ?? AT_ONCE;
}

export const BUILD_LOG_COLORS: Record<string, string> = {
  error: "var(--error)",
  success: "var(--ok)",
  warning: "var(--warn)",
  command: "var(--accent)",
};

export const RUNTIME_LOG_COLORS: Record<string, string> = {
  request: "var(--ok)",
  function: "var(--accent)",
  edge_function: "var(--warn)",
};

export function lookup(table: Record<string, string>, key: string, fallback: string): string {
  return Object.hasOwn(table, key) ? table[key] : fallback;
}

export function statusCodeColor(code: number): string {
  if (code >= 200 && code <= 299) return "var(--ok)";
  if (code >= 400) return "var(--error)";
  return "var(--text-faint)";
}

export function logFilter<T extends { text: string }>(events: readonly T[], filter: string): T[] {
  const needle = filter.toLowerCase();
  return needle === "" ? [...events] : events.filter((e) => e.text.toLowerCase().includes(needle));
}
