import type { ProviderId } from "../../core/providers";
import type { PaletteResource } from "../../providers/palette";
import { RESOURCE_TYPES, type WorkflowNode } from "../model";
import { isResourceType, type ResourceDescriptor } from "./descriptor";

/** One provider's resources, as its descriptor lists them. */
export interface ProviderResources {
  provider: ProviderId;
  resources: readonly PaletteResource[];
}

const TYPE_ORDER = new Map(RESOURCE_TYPES.map(({ type }, i) => [type as string, i]));

/**
 * Every resource that can become a node, in the model's order of resource types; providers
 * without a token give none, and a type the model does not know is left out.
 */
export function paletteEntries(groups: readonly ProviderResources[], hasToken: (provider: ProviderId) => boolean): ResourceDescriptor[] {
  const entries = groups.flatMap(({ provider, resources }) =>
    hasToken(provider)
      ? resources.flatMap(({ resourceType, ...rest }) => (isResourceType(resourceType) ? [{ provider, resourceType, ...rest }] : []))
      : [],
  );
  // Array.prototype.sort is stable: the resources of one type keep their provider's order.
  return entries.sort((a, b) => TYPE_ORDER.get(a.resourceType)! - TYPE_ORDER.get(b.resourceType)!);
}

export interface PaletteGroup {
  provider: string;
  entries: ResourceDescriptor[];
}

/** Entries whose name holds the search text (case aside), grouped by provider in order of first entry. */
export function filterAndGroup(entries: readonly ResourceDescriptor[], search: string): PaletteGroup[] {
  const needle = search.toLowerCase();
  const groups = new Map<string, ResourceDescriptor[]>();
  for (const entry of entries) {
    if (!entry.resourceName.toLowerCase().includes(needle)) continue;
    const group = groups.get(entry.provider) ?? [];
    group.push(entry);
    groups.set(entry.provider, group);
  }
  return [...groups].map(([provider, list]) => ({ provider, entries: list }));
}

/** Resource ids already on the canvas; any provider's node counts. */
export function usedResourceIds(nodes: readonly WorkflowNode[]): ReadonlySet<string> {
  return new Set(nodes.map((node) => node.resourceId));
}
