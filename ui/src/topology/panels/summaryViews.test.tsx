import { cleanup, render } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { WorkflowCard } from "../list/WorkflowCard";
import { defaultSettings, type Health, type Workflow } from "../model";
import { newNode } from "../testing";
import { ReportPanel } from "./ReportPanel";
import { StatusBar } from "./StatusBar";

afterEach(cleanup);

const workflowOf = (healths: Health[]): Workflow => ({
  id: "w1",
  name: "Pagos",
  createdAt: "2025-03-01T10:00:00.000Z",
  updatedAt: "2025-03-01T10:00:00.000Z",
  nodes: healths.map((health, i) => ({ ...newNode(), health, latencyMs: health === "degraded" ? 700 : null, id: `n${i}`, workflowId: "w1" })),
  edges: [],
  settings: defaultSettings(),
});

/** What the three places say of the workflow's health, as a user reads them. */
function shown(workflow: Workflow) {
  const card = render(<WorkflowCard workflow={workflow} onOpen={() => {}} onMenu={() => {}} />).container;
  const bar = render(<StatusBar nodes={workflow.nodes} />).container;
  const report = render(<ReportPanel workflow={workflow} />).container;
  const text = (root: Element, selector: string) => [...root.querySelectorAll(selector)].map((el) => el.textContent?.trim());
  const tiles = text(report, ".report-panel__tile").slice(2);
  return {
    card: text(card, ".workflow-card__health span"),
    bar: text(bar, ".status-bar__item").slice(0, 4),
    report: [...tiles, ...text(report, ".report-panel__figures dd")],
  };
}

it.each<[string, Health[], ReturnType<typeof shown>]>([
  [
    "two nodes down, one slow, one not checked",
    ["unhealthy", "degraded", "unhealthy", "unknown"],
    {
      card: ["1 degraded", "2 unhealthy", "1 unknown"],
      bar: ["Status2 unhealthy · 1 degraded · 1 unknown", "Healthy0/4", "Degraded1", "Errors2"],
      report: ["0Healthy", "1Degraded", "2Unhealthy", "1Unknown", "700 ms", "0.0%"],
    },
  ],
  [
    "nodes just dropped, none checked",
    ["unknown", "unknown"],
    {
      card: ["2 unknown"],
      bar: ["Status2 unknown", "Healthy0/2", "Degraded0", "Errors0"],
      report: ["0Healthy", "0Degraded", "0Unhealthy", "2Unknown", "—", "—"],
    },
  ],
  [
    "no nodes",
    [],
    { card: [], bar: ["Status—", "Healthy0/0", "Degraded0", "Errors0"], report: ["0Healthy", "0Degraded", "0Unhealthy", "0Unknown", "—", "—"] },
  ],
])("the card, the status bar and the report count %s alike", (_name, healths, expected) => {
  expect(shown(workflowOf(healths))).toEqual(expected);
});
