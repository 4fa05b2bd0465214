import { create } from "zustand";
import type { Incident as Outage } from "./incidents";
import {
  acknowledgeIncident,
  closeIncident,
  listIncidents,
  noteIncident,
  openIncident,
  type Incident,
} from "../bridge/history";

/** What the tracker needs of a workflow: its id, name and its nodes' health now. */
export interface TrackedWorkflow {
  id: string;
  name: string;
  nodes: readonly { id: string; label?: string; resourceName?: string; health: string }[];
}

/** An incident's root and affected nodes are kept as `workflow:node`, so one log holds every workflow. */
export const incidentKey = (workflowId: string, nodeId: string) => `${workflowId}:${nodeId}`;
export const workflowOfKey = (key: string) => key.slice(0, Math.max(key.indexOf(":"), 0));

export interface IncidentChanges {
  /** Outages whose root has no incident open. */
  open: Outage[];
  /** Root keys whose incident ended: the root no longer leads an outage and its health is known. */
  close: string[];
}

/**
 * What a pass changed in a workflow's incidents. An open root whose health is unknown (the machine
 * is cut off, not the node) keeps its incident; a root gone from the workflow ends it.
 */
export function incidentChanges(open: ReadonlySet<string>, workflow: TrackedWorkflow, outages: readonly Outage[]): IncidentChanges {
  const roots = new Set(outages.map((outage) => incidentKey(workflow.id, outage.root)));
  const health = new Map(workflow.nodes.map((node) => [incidentKey(workflow.id, node.id), node.health]));
  return {
    open: outages.filter((outage) => !open.has(incidentKey(workflow.id, outage.root))),
    close: [...open].filter(
      (key) => workflowOfKey(key) === workflow.id && !roots.has(key) && health.get(key) !== "unknown",
    ),
  };
}

const nodeName = (workflow: TrackedWorkflow, id: string) => {
  const node = workflow.nodes.find((each) => each.id === id);
  return node?.label || node?.resourceName || id;
};

/** The incident's text as the alert told it, kept with it since the workflow may be renamed or go. */
export function causeOf(workflow: TrackedWorkflow, outage: Outage): string {
  const root = nodeName(workflow, outage.root);
  const affected = outage.affected.map((id) => nodeName(workflow, id));
  const down = affected.length ? `${root} caído — afecta a ${affected.join(", ")}` : `${root} está caído`;
  return `${down} · Workflow: ${workflow.name}`;
}

export interface IncidentSink {
  list(): Promise<Incident[]>;
  open(args: { root: string; affected: string[]; cause: string; at: number }): Promise<{ id: number }>;
  close(id: number, at: number): Promise<unknown>;
}

/**
 * Opens an incident in the host's history as an outage starts and closes it as it ends. The
 * incidents a former session left open are taken up first, so an outage that went on across a
 * restart stays one incident and one that ended meanwhile is closed by the first pass.
 */
export function createIncidentTracker(sink: IncidentSink, changed: () => void = () => undefined) {
  const open = new Map<string, number>();
  let queue: Promise<void> = sink.list().then(
    (incidents) => {
      for (const incident of incidents) if (incident.ended === null) open.set(incident.root, incident.id);
    },
    (error) => console.warn("The open incidents could not be read", error),
  );
  const apply = async (workflow: TrackedWorkflow, outages: readonly Outage[], at: number) => {
    const changes = incidentChanges(new Set(open.keys()), workflow, outages);
    for (const outage of changes.open) {
      const root = incidentKey(workflow.id, outage.root);
      const affected = outage.affected.map((id) => incidentKey(workflow.id, id));
      const { id } = await sink.open({ root, affected, cause: causeOf(workflow, outage), at });
      open.set(root, id);
    }
    for (const root of changes.close) {
      await sink.close(open.get(root)!, at);
      open.delete(root);
    }
    if (changes.open.length || changes.close.length) changed();
  };
  return {
    /** Called with the workflow's outages after each of its check passes. */
    track(workflow: TrackedWorkflow, outages: readonly Outage[], at: number): Promise<void> {
      queue = queue
        .then(() => apply(workflow, outages, at))
        .catch((error) => console.warn("The incident log was not updated; the next pass tries again", error));
      return queue;
    },
  };
}

export type IncidentStatus = "open" | "acknowledged" | "all";

export interface IncidentFilter {
  status: IncidentStatus;
  /** A workflow id, or "all". */
  workflow: string;
}

/** Open: still going on, whoever saw it. Acknowledged: someone took it, going on or not. */
export function visibleIncidents(incidents: readonly Incident[], filter: IncidentFilter): Incident[] {
  return incidents.filter(
    (incident) =>
      (filter.status === "all" ||
        (filter.status === "open" ? incident.ended === null : incident.acknowledged)) &&
      (filter.workflow === "all" || workflowOfKey(incident.root) === filter.workflow),
  );
}

interface IncidentLogState {
  incidents: Incident[];
  error: string | null;
  load(): Promise<void>;
  acknowledge(id: number, acknowledged: boolean): Promise<void>;
  note(id: number, text: string): Promise<void>;
}

const textOf = (error: unknown) => (typeof error === "string" ? error : String(error));

/** The log as the alerts view shows it: read from the host, again after each change. */
export const useIncidentLog = create<IncidentLogState>()((set, get) => {
  const change = (step: () => Promise<unknown>) => async () => {
    try {
      await step();
      await get().load();
    } catch (error) {
      set({ error: textOf(error) });
    }
  };
  return {
    incidents: [],
    error: null,
    load: async () => {
      try {
        set({ incidents: await listIncidents(), error: null });
      } catch (error) {
        set({ error: textOf(error) });
      }
    },
    acknowledge: (id, acknowledged) => change(() => acknowledgeIncident(id, acknowledged))(),
    note: (id, text) => change(() => noteIncident(id, text, Date.now()))(),
  };
});

const hasHost = typeof window !== "undefined" && window.__TORVANE__ !== undefined;

/** The document's tracker, writing to the host's history; none without a host. */
export const incidentTracker = hasHost
  ? createIncidentTracker(
      { list: () => listIncidents(), open: openIncident, close: closeIncident },
      () => void useIncidentLog.getState().load(),
    )
  : undefined;
