import { expect, it } from "vitest";
import { sparklinePoints } from "./sparkline";

it.each<[string, number[], string]>([
  ["nothing for fewer than two values", [5], ""],
  ["lowest 1 above the bottom, highest 1 below the top", [10, 30, 20], "0,19 30,1 60,10"],
  ["equal values sit on the bottom line", [7, 7], "0,19 60,19"],
])("sparkline: %s", (_name, values, points) => {
  expect(sparklinePoints(values, 60, 20)).toBe(points);
});
