import { useEffect, useRef } from "react";
import type { ResourceReadings, WantedResources } from "../providers/resourceStates";
import type { Workflow } from "./model";
import { providerStates, REPORTING, takesProviderState } from "./providerHealth";
import { useWorkflowStore } from "./store";
import type { WorkflowStore } from "./workflowStore";

/** The resources of each type that the workflow shows without an endpoint, each once. */
function wantedOf(workflow: Workflow): WantedResources {
  const wanted: Record<string, string[]> = {};
  for (const node of workflow.nodes) {
    if (!takesProviderState(node)) continue;
    const ids = (wanted[node.resourceType] ??= []);
    if (!ids.includes(node.resourceId)) ids.push(node.resourceId);
  }
  return wanted;
}

/**
 * Gives the open workflow's provider nodes without an endpoint the state their provider reports.
 * Each provider reads them from every account's lists, the entries the consoles and the palette
 * poll already, asked for only while such a node is on the canvas (Render adds one deploy list per
 * service). A state is written to the store whenever it, or the time it was reported, changes.
 */
export function useProviderStates(workflow: Workflow, store: WorkflowStore = useWorkflowStore): void {
  const wanted = wantedOf(workflow);
  // The table never changes, so neither does the order of these hooks.
  const readings = REPORTING.map(({ states }) => states.useReadings(wanted));
  const all: ResourceReadings = new Map(readings.flatMap((reading) => [...reading]));
  const states = providerStates(workflow.nodes, all);
  const latest = useRef(states);
  latest.current = states;
  // Compared by value: every render builds new lists, and a write that changes nothing is no reason for another.
  const key = states.map((state) => `${state.nodeId} ${state.health} ${state.checkedAt}`).join("|");
  useEffect(() => {
    if (latest.current.length > 0) store.getState().applyProviderStates(workflow.id, latest.current);
  }, [key, workflow.id, store]);
}
