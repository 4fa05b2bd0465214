import { expect, it } from "vitest";
import { barsText, dayMarks, hourMarks, msSeriesText } from "./chartText";

it.each<[string, string, string]>([
  ["daily bars end with yesterday and today", barsText("Deployments por día", dayMarks(4), [0, 2, 1, 3]), "Deployments por día: hace 3 días 0, hace 2 días 2, ayer 1, hoy 3"],
  ["hourly bars end with the current hour, the first holds all older", barsText("Emails por hora", hourMarks(3), [5, 0, 1]), "Emails por hora: hace 2 h o más 5, hace 1 h 0, última hora 1"],
  ["a latency series gives its range and its last", msSeriesText("Latencia", [120.4, 80, 240.6, 99.5]), "Latencia, 4 medidas: mínima 80 ms, máxima 241 ms, última 100 ms"],
  ["an empty series says so, never Infinity", msSeriesText("Latencia", []), "Latencia: sin medidas"],
])("%s", (_case, text, expected) => {
  expect(text).toBe(expected);
});
