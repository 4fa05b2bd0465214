/**
 * What a provider says of its resources that the topology shows as nodes without an endpoint of
 * their own: each one's health as the provider reports it, read over every account's listings.
 */

export type ResourceHealth = "healthy" | "degraded" | "unhealthy";

/** A provider's data as a query holds it, with the time it was fetched (epoch ms). */
export interface Fetched<T> {
  data: T;
  at: number;
}

/** A resource's health (null: the provider says nothing settled yet) and when the data came. */
export interface ResourceReading {
  health: ResourceHealth | null;
  at: number;
}

/** The ids a workflow asks the state of, by resource type. */
export type WantedResources = Readonly<Partial<Record<string, readonly string[]>>>;

/** By `resourceKey`; a resource missing here is one the provider's data does not name. */
export type ResourceReadings = ReadonlyMap<string, ResourceReading>;

export const resourceKey = (type: string, id: string): string => `${type}\n${id}`;

export interface ResourceStates {
  /** The resource types whose state the provider reports. */
  types: readonly string[];
  /** The wanted resources' readings, from every account's listings, asked for only while some are wanted. */
  useReadings(wanted: WantedResources): ResourceReadings;
}

export const fetchedOf = <T>(result: { data?: T; dataUpdatedAt: number }): Fetched<T> | undefined =>
  result.data === undefined ? undefined : { data: result.data, at: result.dataUpdatedAt };

/** A definition that waits while nothing needs it. */
export const when = <T extends { enabled?: unknown }>(definition: T, needed: boolean): T => ({
  ...definition,
  enabled: definition.enabled === true && needed,
});

/** What one deploy says of the resource: it went live, it failed, or it settled nothing (building, cancelled). */
export type DeployOutcome = "live" | "failed" | null;

/**
 * The newest deploy that settled decides. A failed one while an older one still serves leaves
 * the service up on its previous version: degraded, not down.
 */
export function deployHealth(newestFirst: readonly DeployOutcome[]): ResourceHealth | null {
  const settled = newestFirst.filter((outcome) => outcome !== null);
  if (settled.length === 0) return null;
  if (settled[0] === "live") return "healthy";
  return settled.includes("live") ? "degraded" : "unhealthy";
}

/** Several accounts' fetched lists as one, as new as its oldest part. */
export function joined<T>(lists: readonly Fetched<readonly T[]>[]): Fetched<readonly T[]> | undefined {
  if (lists.length === 0) return undefined;
  return { data: lists.flatMap((list) => list.data), at: Math.max(...lists.map((list) => list.at)) };
}

/** The item of that id among several accounts' lists, with when its list came. */
export function findIn<T extends { id: string }>(lists: readonly Fetched<readonly T[]>[], id: string): { item: T; at: number } | null {
  for (const list of lists) {
    const item = list.data.find((candidate) => candidate.id === id);
    if (item) return { item, at: list.at };
  }
  return null;
}
