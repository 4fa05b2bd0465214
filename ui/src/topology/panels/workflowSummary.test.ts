import { describe, expect, it } from "vitest";
import { sameCardLook } from "../list/WorkflowCard";
import type { Health, Workflow } from "../model";
import { memoryStorage, newNode } from "../testing";
import { sameStatusInputs } from "./StatusBar";
import { takeFirstWelcome, WELCOME_KEY } from "./welcomeFlag";
import {
  healthCounts,
  nameToStore,
  providerDots,
  reportAverage,
  reportFile,
  reportSuccess,
  statusBarFigures,
  type HealthCounts,
} from "./workflowSummary";

const node = (health: Health, latencyMs: number | null) => ({ health, latencyMs });

describe("report", () => {
  const workflow = {
    id: "w1",
    name: "Pagos",
    createdAt: "2025-03-01T10:00:00.000Z",
    updatedAt: "2025-03-01T10:00:00.000Z",
    nodes: [
      { ...newNode(), health: "healthy", latencyMs: 100, id: "n1", workflowId: "w1" },
      { ...newNode(), health: "unknown", latencyMs: null, id: "n2", workflowId: "w1" },
    ],
    edges: [],
    settings: { pollingIntervalMs: 0, showLatencyLabels: true, showHealthBadges: true, alertsEnabled: false, globalLatencyThresholdMs: 2000, layoutAlgorithm: "manual", color: "#818cf8" },
  } satisfies Workflow;

  it("of one healthy node at 100 ms and one not checked yet: figures of the checked one, the other counted unknown", () => {
    const file = reportFile(workflow, new Date("2025-03-02T08:00:00.000Z"));
    expect(file.name).toBe("workflow-w1-report.json");
    expect(file.type).toBe("application/json");
    expect(file.text).toBe(
      JSON.stringify(
        {
          workflow: "Pagos",
          id: "w1",
          exportedAt: "2025-03-02T08:00:00.000Z",
          services: 2,
          connections: 0,
          health: { healthy: 1, degraded: 0, unhealthy: 0, unknown: 1 },
          avgLatencyMs: 100,
          successRate: 1,
          settings: workflow.settings,
        },
        null,
        2,
      ),
    );
    expect(reportAverage(workflow.nodes)).toEqual({ text: "100 ms", color: "var(--ok)" });
    expect(reportSuccess(healthCounts(workflow.nodes))).toEqual({ text: "100.0%", color: "var(--ok)" });
  });

  it.each<[string, ReturnType<typeof node>[]]>([
    ["no nodes", []],
    ["nodes none has checked yet", [node("unknown", null), node("unknown", null)]],
  ])("of %s: no average, no success rate, null in the file", (_name, nodes) => {
    const report = JSON.parse(reportFile({ ...workflow, nodes: nodes.map((n, i) => ({ ...workflow.nodes[0], ...n, id: `n${i}` })) }, new Date()).text);
    expect([report.avgLatencyMs, report.successRate]).toEqual([null, null]);
    expect(reportAverage(nodes)).toEqual({ text: "—", color: "var(--text-faint)" });
    expect(reportSuccess(healthCounts(nodes))).toEqual({ text: "—", color: "var(--text-faint)" });
  });

  it.each<[string, ReturnType<typeof node>[], string, string]>([
    ["above 500 is amber", [node("degraded", 501)], "501 ms", "var(--warn)"],
    ["500 is muted", [node("degraded", 500)], "500 ms", "var(--text-muted)"],
    ["200 is green", [node("healthy", 200)], "200 ms", "var(--ok)"],
    ["fractions round to whole ms", [node("healthy", 201), node("healthy", 0)], "101 ms", "var(--ok)"],
    ["a node without a measure is left out, not counted as 0", [node("healthy", 600), node("unhealthy", null)], "600 ms", "var(--warn)"],
  ])("average latency: %s", (_name, nodes, text, color) => {
    expect(reportAverage(nodes)).toEqual({ text, color });
  });

  it.each<[number, number, number, string, string]>([
    [100, 100, 0, "100.0%", "var(--ok)"],
    [95, 100, 0, "95.0%", "var(--warn)"],
    [9, 10, 0, "90.0%", "var(--error)"],
    [9, 10, 5, "90.0%", "var(--error)"],
  ])("success rate of %i healthy among %i checked, %i unknown besides", (healthy, checked, unknown, text, color) => {
    const nodes = [
      ...Array.from({ length: checked }, (_, i) => node(i < healthy ? "healthy" : "unhealthy", 10)),
      ...Array.from({ length: unknown }, () => node("unknown", null)),
    ];
    expect(reportSuccess(healthCounts(nodes))).toEqual({ text, color });
  });
});

it.each<[string, ReturnType<typeof node>[], HealthCounts]>([
  ["no nodes", [], { healthy: 0, degraded: 0, unhealthy: 0, unknown: 0, total: 0 }],
  [
    "one of each, and a health no view knows",
    [node("healthy", 1), node("degraded", 1), node("unhealthy", null), node("unknown", null), node("weird" as Health, null)],
    { healthy: 1, degraded: 1, unhealthy: 1, unknown: 2, total: 5 },
  ],
])("counts %s once each, under its own health", (_name, nodes, counts) => {
  expect(healthCounts(nodes)).toEqual(counts);
});

it.each<[string, (w: Workflow) => Workflow, boolean, boolean]>([
  ["a new latency", (w) => ({ ...w, nodes: [{ ...w.nodes[0], latencyMs: 90 }, w.nodes[1]] }), true, false],
  ["a new position", (w) => ({ ...w, nodes: [{ ...w.nodes[0], position: { x: 5, y: 5 } }, w.nodes[1]] }), true, true],
  ["a new health", (w) => ({ ...w, nodes: [{ ...w.nodes[0], health: "degraded" }, w.nodes[1]] }), false, false],
  ["one node less", (w) => ({ ...w, nodes: [w.nodes[0]] }), false, false],
  ["a new colour", (w) => ({ ...w, settings: { ...w.settings, color: "#facc15" } }), false, true],
  ["a new edge", (w) => ({ ...w, edges: [] }), true, true],
])("after %s the card keeps its look: %s, the status bar: %s", (_name, change, card, bar) => {
  const before = {
    id: "w1",
    name: "W",
    createdAt: "",
    updatedAt: "",
    nodes: [
      { ...newNode(), latencyMs: 80, id: "n1", workflowId: "w1" },
      { ...newNode(), id: "n2", workflowId: "w1" },
    ],
    edges: [],
    settings: { pollingIntervalMs: 0, showLatencyLabels: true, showHealthBadges: true, alertsEnabled: false, globalLatencyThresholdMs: 0, layoutAlgorithm: "manual", color: "#818cf8" },
  } satisfies Workflow;
  const after = change(before);
  expect([sameCardLook(before, after), sameStatusInputs(before.nodes, after.nodes)]).toEqual([card, bar]);
});

describe("status bar", () => {
  const values = (nodes: ReturnType<typeof node>[]) => {
    const { dot, items } = statusBarFigures(nodes);
    return [dot, ...items.map(({ value, color }) => `${value} ${color}`)];
  };

  it.each<[string, ReturnType<typeof node>[], string[]]>([
    [
      "one degraded and one unhealthy: each named as the items beside it count it",
      [node("degraded", 700), node("unhealthy", null)],
      ["var(--error)", "1 unhealthy · 1 degraded var(--error)", "0/2 var(--ok)", "1 var(--warn)", "1 var(--error)", "700ms var(--warn)"],
    ],
    [
      "two unhealthy",
      [node("unhealthy", null), node("unhealthy", null)],
      ["var(--error)", "2 unhealthy var(--error)", "0/2 var(--ok)", "0 var(--warn)", "2 var(--error)", "— var(--text-muted)"],
    ],
    [
      "one degraded",
      [node("degraded", 700), node("healthy", 100)],
      ["var(--warn)", "1 degraded var(--warn)", "1/2 var(--ok)", "1 var(--warn)", "0 var(--text-faint)", "400ms var(--text-muted)"],
    ],
    [
      "all healthy",
      [node("healthy", 100), node("healthy", 1200)],
      ["var(--ok)", "Operational var(--ok)", "2/2 var(--ok)", "0 var(--warn)", "0 var(--text-faint)", "650ms var(--warn)"],
    ],
    [
      "healthy and not yet checked",
      [node("healthy", 100), node("unknown", null)],
      ["var(--idle)", "1 unknown var(--text-faint)", "1/2 var(--ok)", "0 var(--warn)", "0 var(--text-faint)", "100ms var(--text-muted)"],
    ],
    ["only unknown nodes", [node("unknown", null)], ["var(--idle)", "1 unknown var(--text-faint)", "0/1 var(--ok)", "0 var(--warn)", "0 var(--text-faint)", "— var(--text-muted)"]],
    ["no nodes", [], ["var(--idle)", "— var(--text-faint)", "0/0 var(--ok)", "0 var(--warn)", "0 var(--text-faint)", "— var(--text-muted)"]],
  ])("%s", (_name, nodes, expected) => {
    expect(values(nodes)).toEqual(expected);
  });
});

describe("workflow cards and renames", () => {
  it("shows one dot per provider in order of first appearance", () => {
    const dots = providerDots([{ provider: "vercel" }, { provider: "render" }, { provider: "vercel" }, { provider: "mystery" }]);
    expect(dots).toEqual([
      { provider: "vercel", color: "var(--bright)" },
      { provider: "render", color: "var(--teal)" },
      { provider: "mystery", color: "var(--text-faint)" },
    ]);
  });

  it.each<[string, string, string | null]>([
    ["  Nuevo  ", "Pagos", "Nuevo"],
    ["Pagos", "Pagos", null],
    [" Pagos ", "Pagos", null],
    ["   ", "Pagos", null],
    ["", "Pagos", null],
  ])("typing %j over %j stores %j", (typed, current, stored) => {
    expect(nameToStore(current, typed)).toBe(stored);
  });

  it("shows the welcome once per profile, and again once the storage is cleared", () => {
    const storage = memoryStorage();
    expect([takeFirstWelcome(storage), takeFirstWelcome(storage)]).toEqual([true, false]);
    expect(storage.getItem(WELCOME_KEY)).toBe("true");
    storage.items.clear();
    expect(takeFirstWelcome(storage)).toBe(true);
  });
});
