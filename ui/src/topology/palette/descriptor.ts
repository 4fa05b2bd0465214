import { PROVIDER_IDS } from "../../core/providers";
import { DEFAULT_STATUS_RANGE, RESOURCE_TYPES, type NewNode, type NodeCheck, type NodeProvider, type Position, type ResourceType } from "../model";

/** One palette entry, and the data a palette drag carries to the canvas as JSON text. */
export interface ResourceDescriptor {
  provider: NodeProvider;
  resourceType: ResourceType;
  resourceId: string;
  resourceName: string;
  healthEndpoint?: string;
  serviceUrl?: string;
  /** A TCP or DNS node's target (made by the free-form add, never taken from a drop). */
  check?: NodeCheck;
}

const PROVIDERS: readonly string[] = [...PROVIDER_IDS, "external"];
const TYPES: readonly string[] = RESOURCE_TYPES.map((info) => info.type);

/** A resource type a node can hold. */
export const isResourceType = (value: string): value is ResourceType => TYPES.includes(value);

const optionalText = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);

/**
 * The descriptor in a dropped text, or null when the text is not one. Drops may come from any
 * other application, so only the providers and resource types a node can hold are taken.
 */
export function parseDescriptor(text: string): ResourceDescriptor | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const { provider, resourceType, resourceId, resourceName, healthEndpoint, serviceUrl } = value as Record<string, unknown>;
  if (typeof provider !== "string" || !PROVIDERS.includes(provider)) return null;
  if (typeof resourceType !== "string" || !isResourceType(resourceType)) return null;
  if (typeof resourceId !== "string" || typeof resourceName !== "string") return null;
  return {
    provider: provider as NodeProvider,
    resourceType,
    resourceId,
    resourceName,
    healthEndpoint: optionalText(healthEndpoint),
    serviceUrl: optionalText(serviceUrl),
  };
}

/**
 * A node made from a palette resource. Its health is unknown until its endpoint answers or, for a
 * node without one, its provider tells its state; an endpoint counts as up only with a status
 * that says the service works.
 */
export function nodeFromDescriptor(descriptor: ResourceDescriptor, position: Position): NewNode {
  const healthEndpoint = descriptor.healthEndpoint || null;
  return {
    provider: descriptor.provider,
    resourceType: descriptor.resourceType,
    resourceId: descriptor.resourceId,
    resourceName: descriptor.resourceName,
    position,
    health: "unknown",
    lastChecked: null,
    latencyMs: null,
    latencyHistory: [],
    label: descriptor.resourceName,
    tags: [descriptor.provider],
    healthEndpoint,
    serviceUrl: descriptor.serviceUrl ?? null,
    ...(healthEndpoint ? { statusExpectation: { ...DEFAULT_STATUS_RANGE } } : {}),
    ...(descriptor.check ? { check: { ...descriptor.check } } : {}),
  };
}
