import { describe, expect, it } from "vitest";
import type { LayoutAlgorithm } from "../model";
import { layeredPositions } from "./autoLayout";

const nodes = (...ids: string[]) => ids.map((id) => ({ id }));
const edges = (...pairs: string[]) => pairs.map((pair) => ({ source: pair[0], target: pair[1] }));
const placed = (ids: string[], pairs: string[], algorithm: LayoutAlgorithm) =>
  Object.fromEntries(layeredPositions(nodes(...ids), edges(...pairs), algorithm).map((p) => [p.id, [p.position.x, p.position.y]]));

describe("layered auto-layout", () => {
  it.each<[string, string[], string[], LayoutAlgorithm, Record<string, number[]>]>([
    ["no edges: one column centred on y 200", ["A", "B", "C"], [], "dagre-lr", { A: [80, 20], B: [80, 200], C: [80, 380] }],
    ["A→B, A→C horizontally", ["A", "B", "C"], ["AB", "AC"], "dagre-lr", { A: [80, 200], B: [460, 110], C: [460, 290] }],
    ["manual lays out as horizontal", ["A", "B", "C"], ["AB", "AC"], "manual", { A: [80, 200], B: [460, 110], C: [460, 290] }],
    ["A→B, A→C vertically", ["A", "B", "C"], ["AB", "AC"], "dagre-tb", { A: [300, 80], B: [110, 260], C: [490, 260] }],
    ["longest path wins", ["A", "B", "C"], ["AB", "BC", "AC"], "dagre-lr", { A: [80, 200], B: [460, 200], C: [840, 200] }],
    ["every node has a predecessor: the first node alone is the root", ["A", "B", "C"], ["AB", "BC", "CA"], "dagre-lr", { A: [80, 200], B: [460, 200], C: [840, 200] }],
    ["self-loop does not move its node", ["A", "B"], ["AA", "AB"], "dagre-lr", { A: [80, 200], B: [460, 200] }],
    ["two-node cycle behind a root ends", ["R", "A", "B"], ["RA", "AB", "BA"], "dagre-lr", { R: [80, 200], A: [460, 200], B: [840, 200] }],
    ["unreached nodes take the running maximum", ["A", "B", "C", "D"], ["AB", "CD", "DC"], "dagre-lr", { A: [80, 200], B: [460, 20], C: [460, 200], D: [460, 380] }],
  ])("%s", (_name, ids, pairs, algorithm, expected) => {
    expect(placed(ids, pairs, algorithm)).toEqual(expected);
  });

  it("ends on a dense graph full of cycles", () => {
    const ids = Array.from({ length: 30 }, (_, i) => String.fromCharCode(65 + i));
    const all = ids.flatMap((a) => ids.map((b) => ({ source: a, target: b })));
    const result = layeredPositions(nodes(...ids), all, "dagre-lr");
    expect(result).toHaveLength(30);
    expect(Math.max(...result.map((p) => p.position.x))).toBeLessThanOrEqual(80 + 29 * 380);
  });
});
