/**
 * What a provider puts in the two palettes: objects the command palette finds and opens in its
 * console, and resources the topology palette turns into nodes.
 */

/** One provider object the command palette can find, and the console tab and item it opens. */
export interface CommandItem {
  /** The entry's id, unique among every provider's entries. */
  id: string;
  title: string;
  subtitle: string;
  /** The texts the search looks in. */
  searchable: readonly (string | null | undefined)[];
  /** `account`: where the provider has several, the one the console switches to to show it. */
  focus: { tab: string; item: string; account?: string };
}

/** A resource of the provider that can become a node; `resourceType` is one of the model's types. */
export interface PaletteResource {
  resourceType: string;
  resourceId: string;
  resourceName: string;
  healthEndpoint?: string;
  serviceUrl?: string;
}

/** Resources that are only a name under an id, of one type. */
export const namedResources = (items: readonly { id: string; name: string }[] | undefined, resourceType: string): PaletteResource[] =>
  (items ?? []).map((item) => ({ resourceType, resourceId: item.id, resourceName: item.name }));
