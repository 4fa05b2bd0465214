/**
 * The host's history: check results, incidents and deployment outcomes kept for months in its
 * database. Typed calls only; the answers' lists are read field by field, since the contract
 * gives them as unknown values.
 */
import { invoke } from "./invoke";
import type { CommandArgs, CommandAnswer } from "./contract.generated";

export type CheckResult = CommandArgs<"history.append">["results"][number];
export type ImportedBucket = CommandArgs<"history.import">["buckets"][number];
export type SpanName = CommandArgs<"history.uptime">["spans"][number];
export type SpanFigures = CommandAnswer<"history.uptime">["spans"][number];
export type SeriesBucket = CommandAnswer<"history.series">["buckets"][number];
export type DeployOutcome = CommandArgs<"history.record_deploys">["outcomes"][number];

export interface Incident {
  id: number;
  started: number;
  ended: number | null;
  root: string;
  affected: string[];
  cause: string;
  acknowledged: boolean;
  notes: { at: number; text: string }[];
}

export interface StoredDeploy extends DeployOutcome {
  readyAt?: number;
  firstSeen: number;
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null;
const isNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
const isText = (value: unknown): value is string => typeof value === "string";

export function readIncident(value: unknown): Incident | null {
  if (!isRecord(value)) return null;
  const { id, started, ended, root, affected, cause, acknowledged, notes } = value;
  if (!isNumber(id) || !isNumber(started) || !(ended === null || isNumber(ended)) || !isText(root) || !isText(cause)) return null;
  return {
    id,
    started,
    ended,
    root,
    cause,
    acknowledged: acknowledged === true,
    affected: Array.isArray(affected) ? affected.filter(isText) : [],
    notes: Array.isArray(notes)
      ? notes.filter(isRecord).flatMap((note) => (isNumber(note.at) && isText(note.text) ? [{ at: note.at, text: note.text }] : []))
      : [],
  };
}

export function readDeploy(value: unknown): StoredDeploy | null {
  if (!isRecord(value)) return null;
  const { provider, account, project, id, state, createdAt, readyAt, firstSeen } = value;
  if (![provider, account, project, id, state].every(isText) || !isNumber(createdAt) || !isNumber(firstSeen)) return null;
  return {
    provider: provider as string,
    account: account as string,
    project: project as string,
    id: id as string,
    state: state as string,
    createdAt,
    firstSeen,
    ...(isNumber(readyAt) ? { readyAt } : {}),
  };
}

export const appendResults = (results: CheckResult[]) => invoke("history.append", { results });
export const importBuckets = (buckets: ImportedBucket[]) => invoke("history.import", { buckets });

export async function nodeUptime(workflow: string, node: string, spans: SpanName[]): Promise<SpanFigures[]> {
  return (await invoke("history.uptime", { workflow, node, spans })).spans;
}

export async function listIncidents(query: CommandArgs<"history.incidents"> = {}): Promise<Incident[]> {
  const { incidents } = await invoke("history.incidents", query);
  return incidents.map(readIncident).filter((incident): incident is Incident => incident !== null);
}

// An incident goes as `incident`, never `id`: the bridge takes a top-level `id` for a request's own.
export const openIncident = (args: CommandArgs<"history.incident_open">) => invoke("history.incident_open", args);
export const closeIncident = (id: number, at: number) => invoke("history.incident_close", { incident: id, at });
export const acknowledgeIncident = (id: number, acknowledged: boolean) => invoke("history.incident_ack", { incident: id, acknowledged });
export const noteIncident = (id: number, text: string, at: number) => invoke("history.incident_note", { incident: id, text, at });

export const recordDeploys = (outcomes: DeployOutcome[]) => invoke("history.record_deploys", { outcomes });
export async function listDeploys(query: CommandArgs<"history.deploys">): Promise<StoredDeploy[]> {
  const { deploys } = await invoke("history.deploys", query);
  return deploys.map(readDeploy).filter((deploy): deploy is StoredDeploy => deploy !== null);
}

export async function exportCsv(args: CommandArgs<"history.export">): Promise<string> {
  return (await invoke("history.export", args)).csv;
}

/** What the host found opening its history (a damaged file moved aside), told once. */
export async function historyNotice(): Promise<string | null> {
  return (await invoke("history.notice")).message;
}
