import { resourceKey, type ResourceReadings } from "../providers/resourceStates";
import { PROVIDER_TABLE } from "../providers/table";
import type { WorkflowNode } from "./model";
import type { ProviderState } from "./operations";

/**
 * The health of a node that has no endpoint to probe, as its provider reports the resource (each
 * provider's `resourceStates` part reads it over every account). A node whose resource the
 * provider says nothing about (a repository, a domain, data not loaded) gets no state and stays
 * as it is: unknown until something is known.
 */

/** The providers that report a state of some of their resources, each with its part. */
export const REPORTING = PROVIDER_TABLE.flatMap(({ id, resourceStates }) => (resourceStates ? [{ provider: id, states: resourceStates }] : []));

const PROVIDER_TYPES = new Set(REPORTING.flatMap(({ states }) => states.types));

/** Nodes whose health comes from their provider: resources it reports a state of, with no endpoint of their own. */
export function takesProviderState(node: Pick<WorkflowNode, "resourceType" | "healthEndpoint">): boolean {
  return !node.healthEndpoint && PROVIDER_TYPES.has(node.resourceType);
}

/** The state of every provider node the readings speak of, in node order. */
export function providerStates(nodes: readonly WorkflowNode[], readings: ResourceReadings): ProviderState[] {
  const states: ProviderState[] = [];
  for (const node of nodes) {
    if (!takesProviderState(node)) continue;
    const reading = readings.get(resourceKey(node.resourceType, node.resourceId));
    if (reading?.health) states.push({ nodeId: node.id, health: reading.health, checkedAt: new Date(reading.at).toISOString() });
  }
  return states;
}
