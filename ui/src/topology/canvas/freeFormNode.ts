import { shortId, type NewNode } from "../model";

export const NEW_SERVICE_PROMPT = "Nombre del nuevo servicio:";

/** A node the user names himself; it has no endpoint, so it is never probed. */
export function freeFormNode(name: string): NewNode | null {
  const label = name.trim();
  if (label === "") return null;
  return {
    provider: "external",
    resourceType: "custom",
    resourceId: `custom-${shortId()}`,
    resourceName: label,
    position: { x: 200, y: 200 },
    health: "unknown",
    lastChecked: null,
    latencyMs: null,
    latencyHistory: [],
    label,
    tags: [],
    healthEndpoint: null,
    serviceUrl: null,
  };
}
