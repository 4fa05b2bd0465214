/**
 * One incident per outage. A failing node whose failing dependency (an edge from it towards a
 * failing node) explains its failure is folded under the node that failure comes from: the root,
 * a failing node with no failing dependency of its own. In a cycle of failing nodes none is free
 * of failing dependencies; the cycle is then one incident whose root is its first node in the
 * graph's order, so the same graph always names the same root.
 */

export interface IncidentGraph {
  /** In the graph's order; that order breaks every tie. */
  nodes: readonly { id: string; failing: boolean }[];
  /** `source` depends on `target`. */
  edges: readonly { source: string; target: string }[];
}

export interface Incident {
  root: string;
  /** The other failing nodes it explains, in the graph's order. */
  affected: string[];
}

/** Every failing node reachable from `start` along failing dependencies, `start` included. */
function reachable(start: string, dependencies: ReadonlyMap<string, readonly string[]>): Set<string> {
  const seen = new Set([start]);
  const queue = [start];
  for (let next = queue.shift(); next !== undefined; next = queue.shift()) {
    for (const target of dependencies.get(next) ?? []) {
      if (seen.has(target)) continue;
      seen.add(target);
      queue.push(target);
    }
  }
  return seen;
}

export function incidentsOf(graph: IncidentGraph): Incident[] {
  const order = graph.nodes.filter((node) => node.failing).map((node) => node.id);
  const failing = new Set(order);
  const dependencies = new Map<string, string[]>();
  for (const { source, target } of graph.edges) {
    if (source === target || !failing.has(source) || !failing.has(target)) continue;
    dependencies.set(source, [...(dependencies.get(source) ?? []), target]);
  }
  const reach = new Map(order.map((id) => [id, reachable(id, dependencies)]));
  // A node is at the bottom of its outage when everything it depends on leads back to it.
  const atBottom = (id: string) => [...reach.get(id)!].every((other) => reach.get(other)!.has(id));
  const rootOf = new Map<string, string>();
  for (const id of order) {
    if (!atBottom(id)) continue;
    const group = reach.get(id)!;
    rootOf.set(id, order.find((other) => group.has(other))!);
  }
  const incidents = new Map<string, Incident>();
  for (const id of order) {
    const root = rootOf.get(id) ?? order.find((other) => rootOf.get(other) === other && reach.get(id)!.has(other))!;
    const incident = incidents.get(root) ?? { root, affected: [] };
    if (id !== root) incident.affected.push(id);
    incidents.set(root, incident);
  }
  return [...incidents.values()].sort((a, b) => order.indexOf(a.root) - order.indexOf(b.root));
}
