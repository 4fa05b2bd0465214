import type { Position } from "../model";

/** The room a card takes on the canvas (its 280 px width and its tallest height), with a gap around it. */
export const NODE_ROOM = { width: 280 + 40, height: 130 + 30 };

/** Where a clicked entry, or a node the user names, is wanted: near the canvas's origin, where its first view opens. */
export const ADDED_AT: Position = { x: 100, y: 100 };

/** Rings searched around the wanted point before giving up on it and going past every node. */
const MAX_RINGS = 12;

const overlaps = (a: Position, b: Position) =>
  Math.abs(a.x - b.x) < NODE_ROOM.width && Math.abs(a.y - b.y) < NODE_ROOM.height;

const isFree = (point: Position, taken: readonly Position[]) => !taken.some((other) => overlaps(point, other));

/** The points of the ring `ring` steps away from `center`, nearest first. */
function ringPoints(center: Position, ring: number): Position[] {
  const points: Position[] = [];
  for (let dx = -ring; dx <= ring; dx++) {
    for (let dy = -ring; dy <= ring; dy++) {
      if (Math.max(Math.abs(dx), Math.abs(dy)) !== ring) continue;
      points.push({ x: center.x + dx * NODE_ROOM.width, y: center.y + dy * NODE_ROOM.height });
    }
  }
  const distance = (point: Position) => Math.hypot(point.x - center.x, point.y - center.y);
  // The view opens on the top-left of the cards, so a card above or left of the wanted point may
  // land outside it: within a ring those come last, and of two as near, below and right first.
  const behind = (point: Position) => (point.y < center.y || point.x < center.x ? 1 : 0);
  return points.sort((a, b) => behind(a) - behind(b) || distance(a) - distance(b) || b.y - a.y || b.x - a.x);
}

/**
 * Where a new card goes when it is wanted at `wanted` (its top-left corner): there when no card
 * lies under it, else the nearest free cell of a grid of card-sized steps around that point, so a
 * new card never hides one already placed. A canvas packed that far around gets it below all cards.
 */
export function freePosition(taken: readonly Position[], wanted: Position): Position {
  for (let ring = 0; ring <= MAX_RINGS; ring++) {
    const point = ringPoints(wanted, ring).find((candidate) => isFree(candidate, taken));
    if (point) return point;
  }
  const lowest = Math.max(...taken.map((other) => other.y));
  return { x: wanted.x, y: lowest + NODE_ROOM.height };
}
