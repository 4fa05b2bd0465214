import { expect, it } from "vitest";
import { durationText } from "./IncidentLog";

it.each([
  [null, "en curso"],
  [0, "0 min"],
  [59 * 60_000, "59 min"],
  [60 * 60_000, "1 h"],
  [135 * 60_000, "2 h 15 min"],
])("an incident that ended after %s ms lasted %s", (ended, text) => {
  expect(durationText({ started: 0, ended })).toBe(text);
});
