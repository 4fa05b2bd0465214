import { newEdge as connection } from "./canvas/newEdge";
import type { NewEdge, NewNode } from "./model";
import { createWorkflowStore } from "./workflowStore";
import type { UnreadableNotice } from "./workflowStorage";

/** A local storage in memory that can be told to refuse writes. */
export function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  let refuse = false;
  return {
    items,
    refuseWrites(flag: boolean) {
      refuse = flag;
    },
    getItem: (key: string) => items.get(key) ?? null,
    setItem(key: string, value: string) {
      if (refuse) throw new DOMException("quota exceeded", "QuotaExceededError");
      items.set(key, value);
    },
    removeItem: (key: string) => void items.delete(key),
  };
}

/** A store on memory storage with ids "id-1", "id-2"… and a clock the test moves. */
export function testStore(initial: Record<string, string> = {}, storage = memoryStorage(initial)) {
  const notices: UnreadableNotice[] = [];
  let time = Date.parse("2025-03-01T10:00:00.000Z");
  let ids = 0;
  const store = createWorkflowStore({
    storage,
    onUnreadable: (notice) => notices.push(notice),
    now: () => new Date(time),
    newId: () => `id-${++ids}`,
  });
  return {
    store,
    storage,
    notices,
    advance(ms: number) {
      time += ms;
    },
    nowIso: () => new Date(time).toISOString(),
  };
}

export function newNode(fields: Partial<NewNode> = {}): NewNode {
  return {
    provider: "render",
    resourceType: "render_service",
    resourceId: "srv-1",
    resourceName: "api",
    position: { x: 0, y: 0 },
    health: "unknown",
    lastChecked: null,
    latencyMs: null,
    latencyHistory: [],
    label: fields.resourceName ?? "api",
    tags: ["render"],
    healthEndpoint: null,
    serviceUrl: null,
    ...fields,
  };
}

/** The canvas's fresh connection between two ends (unlabelled: no nodes to name it after), with `fields` over it. */
export function newEdge(source: string, target: string, fields: Partial<NewEdge> = {}): NewEdge {
  return { ...connection({ nodes: [] }, source, target), ...fields };
}
