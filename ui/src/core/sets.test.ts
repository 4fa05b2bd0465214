import { expect, it } from "vitest";
import { toggled } from "./sets";

it("toggles one id in the shown set without touching the old set", () => {
  const before = new Set(["a"]);
  expect([...toggled(before, "b")]).toEqual(["a", "b"]);
  expect([...toggled(before, "a")]).toEqual([]);
  expect([...before]).toEqual(["a"]);
});
