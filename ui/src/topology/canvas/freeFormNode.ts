import { shortId, type NewNode, type Position } from "../model";
import { nodeFromDescriptor } from "../palette/descriptor";

export const NEW_SERVICE_PROMPT = "Nombre del nuevo servicio:";

/**
 * A node the user names himself; it has no endpoint, so it is never probed and its health
 * stays unknown.
 */
export function freeFormNode(name: string, position: Position): NewNode | null {
  const label = name.trim();
  if (label === "") return null;
  const resource = { provider: "external", resourceType: "custom", resourceId: `custom-${shortId()}`, resourceName: label } as const;
  return { ...nodeFromDescriptor(resource, position), tags: [] };
}
