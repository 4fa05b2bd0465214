import { describe, expect, it } from "vitest";
import { incidentsOf, type Incident } from "./incidents";

/** "a>b" is an edge from a to b (a depends on b); a name in `down` is failing. */
function graph(nodes: string, down: string, edges: string) {
  const failing = new Set(down.split(" ").filter(Boolean));
  return {
    nodes: nodes.split(" ").map((id) => ({ id, failing: failing.has(id) })),
    edges: edges
      .split(" ")
      .filter(Boolean)
      .map((pair) => {
        const [source, target] = pair.split(">");
        return { source, target };
      }),
  };
}

const cases: { name: string; nodes: string; down: string; edges: string; incidents: Incident[] }[] = [
  {
    name: "a chain folds under its last failing node",
    nodes: "web api checkout",
    down: "web api checkout",
    edges: "web>api api>checkout",
    incidents: [{ root: "checkout", affected: ["web", "api"] }],
  },
  {
    name: "a chain broken by a healthy node is two outages",
    nodes: "web api checkout",
    down: "web checkout",
    edges: "web>api api>checkout",
    incidents: [
      { root: "web", affected: [] },
      { root: "checkout", affected: [] },
    ],
  },
  {
    name: "a diamond folds both branches and the top under the shared bottom",
    nodes: "web api auth db",
    down: "web api auth db",
    edges: "web>api web>auth api>db auth>db",
    incidents: [{ root: "db", affected: ["web", "api", "auth"] }],
  },
  {
    name: "a cycle is one incident rooted at its first node, whatever order the edges come in",
    nodes: "b c a",
    down: "a b c",
    edges: "c>a a>b b>c",
    incidents: [{ root: "b", affected: ["c", "a"] }],
  },
  {
    name: "a node depending on a failing cycle folds under the cycle's root",
    nodes: "front x y",
    down: "front x y",
    edges: "front>x x>y y>x",
    incidents: [{ root: "x", affected: ["front", "y"] }],
  },
  {
    name: "two independent outages stay apart, ordered by their roots",
    nodes: "mail web db smtp",
    down: "mail web db smtp",
    edges: "web>db mail>smtp",
    incidents: [
      { root: "db", affected: ["web"] },
      { root: "smtp", affected: ["mail"] },
    ],
  },
  {
    name: "a node depending on two failing roots joins the first one in the graph's order",
    nodes: "web cache db",
    down: "web cache db",
    edges: "web>db web>cache",
    incidents: [
      { root: "cache", affected: ["web"] },
      { root: "db", affected: [] },
    ],
  },
  {
    name: "a failing dependent of a healthy node, a self-loop and edges to unknown ids explain nothing",
    nodes: "web api",
    down: "web",
    edges: "web>api web>web web>ghost",
    incidents: [{ root: "web", affected: [] }],
  },
  { name: "nothing failing, no incident", nodes: "web api", down: "", edges: "web>api", incidents: [] },
];

describe("incidents", () => {
  it.each(cases)("$name", ({ nodes, down, edges, incidents }) => {
    expect(incidentsOf(graph(nodes, down, edges))).toEqual(incidents);
  });
});
