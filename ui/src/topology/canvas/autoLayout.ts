import type { LayoutAlgorithm, Position } from "../model";

/** Canvas units of the layered placement: a 280 × 100 box, 100 between layers, 80 between neighbours. */
export const LAYER_PITCH = 380;
export const ROW_PITCH = 180;

interface LayoutNode {
  id: string;
}
interface LayoutEdge {
  source: string;
  target: string;
}

/**
 * Layer of every node: roots at 0, each other node one past its deepest reachable predecessor.
 * A node never rises above the node count minus one, the deepest a path without repeats can go,
 * so cycles stop there; a node's edge to itself does not move it.
 */
function layersOf(nodes: readonly LayoutNode[], edges: readonly LayoutEdge[]): Map<string, number> {
  const successors = new Map<string, string[]>(nodes.map((node) => [node.id, []]));
  const hasPredecessor = new Set<string>();
  for (const { source, target } of edges) {
    if (source === target || !successors.has(source) || !successors.has(target)) continue;
    successors.get(source)!.push(target);
    hasPredecessor.add(target);
  }

  const roots = nodes.filter((node) => !hasPredecessor.has(node.id));
  const start = roots.length > 0 ? roots : nodes.slice(0, 1);
  const deepest = nodes.length - 1;
  const layers = new Map<string, number>();
  const queue: string[] = [];
  for (const root of start) {
    layers.set(root.id, 0);
    queue.push(root.id);
  }
  for (let at = 0; at < queue.length; at++) {
    const taken = queue[at];
    const next = layers.get(taken)! + 1;
    for (const successor of successors.get(taken)!) {
      const layer = layers.get(successor);
      if (next > deepest || (layer !== undefined && layer > next - 1)) continue;
      layers.set(successor, next);
      queue.push(successor);
    }
  }

  let runningMax = 0;
  for (const node of nodes) {
    if (!layers.has(node.id)) layers.set(node.id, runningMax);
    runningMax = Math.max(runningMax, layers.get(node.id)!);
  }
  return layers;
}

/** Positions of the layered auto-layout, in node order; vertical only for "dagre-tb". */
export function layeredPositions(
  nodes: readonly LayoutNode[],
  edges: readonly LayoutEdge[],
  algorithm: LayoutAlgorithm,
): { id: string; position: Position }[] {
  const layers = layersOf(nodes, edges);
  const sizes = new Map<number, number>();
  for (const layer of layers.values()) sizes.set(layer, (sizes.get(layer) ?? 0) + 1);

  const seen = new Map<number, number>();
  return nodes.map((node) => {
    const layer = layers.get(node.id)!;
    const index = seen.get(layer) ?? 0;
    seen.set(layer, index + 1);
    const offset = index - (sizes.get(layer)! - 1) / 2;
    const position =
      algorithm === "dagre-tb"
        ? { x: 300 + offset * LAYER_PITCH, y: 80 + layer * ROW_PITCH }
        : { x: 80 + layer * LAYER_PITCH, y: 200 + offset * ROW_PITCH };
    return { id: node.id, position };
  });
}
