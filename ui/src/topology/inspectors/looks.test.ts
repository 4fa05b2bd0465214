import { expect, it } from "vitest";
import { fieldNumber } from "../panels/Switch";
import { edgeStatusLook, edgeTitle, parseStatusRange } from "./looks";

it.each<[string, string, { min: number; max: number } | null]>([
  ["200", "299", { min: 200, max: 299 }],
  [" 301 ", "301", { min: 301, max: 301 }],
  ["400", "399", null],
  ["99", "200", null],
  ["200", "600", null],
  ["", "299", null],
  ["2e2", "299", null],
])("status range %j – %j", (min, max, range) => {
  expect(parseStatusRange(min, max)).toEqual(range);
});

it.each<[string, number]>([
  ["750", 750],
  ["", 0],
  ["  ", 0],
  ["-5", 0],
  ["12.7", 12],
  ["abc", 0],
])("number field %j stores %i", (text, stored) => {
  expect(fieldNumber(text)).toBe(stored);
});

it("titles an edge by its label, or by its two node ids when the label is empty", () => {
  expect(edgeTitle({ label: "api → db", source: "a", target: "b" })).toBe("api → db");
  expect(edgeTitle({ label: "", source: "a", target: "b" })).toBe("a → b");
});

it("tints the status pill with the status colour at alpha 15, and draws unknown values grey", () => {
  expect(edgeStatusLook("degraded")).toEqual({ color: "#facc15", background: "#facc1515" });
  expect(edgeStatusLook("weird")).toEqual({ color: "#909097", background: "#90909715" });
});
