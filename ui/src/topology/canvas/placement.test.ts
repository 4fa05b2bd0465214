import { describe, expect, it } from "vitest";
import type { Position } from "../model";
import { freePosition, NODE_ROOM } from "./placement";

const clash = (a: Position, b: Position) =>
  Math.abs(a.x - b.x) < NODE_ROOM.width && Math.abs(a.y - b.y) < NODE_ROOM.height;

describe("where a new card goes", () => {
  const wanted = { x: 100, y: 100 };
  it.each<[string, Position[], Position]>([
    ["on an empty canvas, where it was wanted", [], wanted],
    ["beside a card that lies far enough away", [{ x: 100 + NODE_ROOM.width, y: 100 }], wanted],
    ["the nearest free step from the one card under the wanted point", [{ x: 110, y: 90 }], { x: 100, y: 100 + NODE_ROOM.height }],
    ["below, of two steps as near, when a card is right there", [wanted], { x: 100, y: 100 + NODE_ROOM.height }],
    ["right, not above out of view, when below is taken too", [wanted, { x: 100, y: 100 + NODE_ROOM.height }], { x: 100 + NODE_ROOM.width, y: 100 }],
    [
      "above only once every step below and right of the ring is taken",
      [wanted, ...[[0, 1], [1, 0], [1, 1]].map(([i, j]) => ({ x: 100 + i * NODE_ROOM.width, y: 100 + j * NODE_ROOM.height }))],
      { x: 100, y: 100 - NODE_ROOM.height },
    ],
  ])("%s", (_case, taken, expected) => {
    expect(freePosition(taken, wanted)).toEqual(expected);
  });

  it.each<[string, Position[]]>([
    ["a card exactly there", [wanted]],
    ["a row of cards through the point", [-2, -1, 0, 1, 2].map((i) => ({ x: 100 + i * NODE_ROOM.width, y: 100 }))],
    ["a block of 5 × 5 cards around it", [-2, -1, 0, 1, 2].flatMap((i) => [-2, -1, 0, 1, 2].map((j) => ({ x: 100 + i * 300, y: 100 + j * 150 })))],
  ])("never over a card, with %s", (_case, taken) => {
    const placed = freePosition(taken, wanted);
    expect(taken.filter((other) => clash(placed, other))).toEqual([]);
  });

  it("keeps each of several adds in a row clear of the ones before it", () => {
    const taken: Position[] = [];
    for (let i = 0; i < 8; i++) taken.push(freePosition(taken, wanted));
    for (const [i, a] of taken.entries()) expect(taken.slice(i + 1).filter((b) => clash(a, b))).toEqual([]);
  });

  it("goes below every card when the whole neighbourhood is packed", () => {
    const taken = Array.from({ length: 41 * 41 }, (_, k) => ({
      x: 100 + (Math.floor(k / 41) - 20) * NODE_ROOM.width,
      y: 100 + ((k % 41) - 20) * NODE_ROOM.height,
    }));
    const placed = freePosition(taken, wanted);
    expect(taken.filter((other) => clash(placed, other))).toEqual([]);
  });
});
