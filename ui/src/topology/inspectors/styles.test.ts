import { expect, it } from "vitest";
import { fieldNumber } from "../panels/Switch";
import type { WorkflowNode } from "../model";
import { edgeStatusStyle, edgeTitle, nodeHealthStyle, parseStatusRange, unknownHealthText } from "./styles";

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

it("tints the status pill with the status colour at 8 %, and marks unknown values in the idle colour", () => {
  expect(edgeStatusStyle("degraded")).toEqual({ mark: "var(--caution)", color: "var(--caution)", background: "color-mix(in srgb, var(--caution) 8%, transparent)" });
  for (const status of ["unknown", "weird"]) {
    expect(edgeStatusStyle(status)).toEqual({ mark: "var(--idle)", color: "var(--text-faint)", background: "color-mix(in srgb, var(--idle) 19%, transparent)" });
    expect(nodeHealthStyle(status)).toMatchObject({ mark: "var(--idle)", color: "var(--text-faint)" });
  }
});

it.each<[string, Partial<WorkflowNode>, RegExp]>([
  ["an endpoint not probed yet", { healthEndpoint: "https://api.example/h", lastChecked: null }, /^Sin comprobar todavía/],
  ["an endpoint last checked without network", { healthEndpoint: "https://api.example/h", lastChecked: "2025-01-01T00:00:00.000Z" }, /sin red/],
  ["a Render service without endpoint", { provider: "render", resourceType: "render_service" }, /estado que informe Render\.$/],
  ["a GitHub repository", { provider: "github", resourceType: "github_repo" }, /^Sin fuente de salud/],
  ["a free-form node", { provider: "external", resourceType: "custom" }, /^Sin fuente de salud/],
])("explains why a node reads unknown: %s", (_name, fields, text) => {
  const node = { provider: "external", resourceType: "external_api", healthEndpoint: null, lastChecked: null, ...fields } as WorkflowNode;
  expect(unknownHealthText(node)).toMatch(text);
});
