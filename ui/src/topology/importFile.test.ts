import { describe, expect, it } from "vitest";
import { workflowExport } from "./exportFile";
import { NOT_A_WORKFLOW, NOT_JSON, parseWorkflowExport } from "./importFile";
import { newEdge, newNode, testStore } from "./testing";
import { findWorkflow } from "./workflowStore";

/** A workflow with two checked nodes, one edge with a series and non-default settings. */
function exported() {
  const { store } = testStore();
  const s = store.getState();
  const id = s.createWorkflow("Pagos", "cobros");
  const api = s.addNode(id, newNode({ resourceName: "api", healthEndpoint: "https://api.example.com/h" }));
  const db = s.addNode(id, newNode({ resourceName: "db" }));
  const edge = s.addEdge(id, newEdge(api, db));
  s.batchUpdateNodeHealth(id, [{ nodeId: api, latencyMs: 120 }, { nodeId: db, latencyMs: -1 }]);
  s.updateEdgeStatus(id, edge, "unhealthy", 120, 30);
  s.updateNodeStatusExpectation(id, api, { min: 200, max: 299 });
  s.updateWorkflowSettings(id, { color: "#facc15", pollingIntervalMs: 0 });
  return findWorkflow(store.getState(), id)!;
}

describe("workflow import", () => {
  it("reads back an export, and the store holds the same workflow under a new id", () => {
    const original = exported();
    const result = parseWorkflowExport(workflowExport(original).text);
    expect(result).toEqual({ ok: true, workflow: original });

    const { store } = testStore();
    store.getState().createWorkflow("other");
    const id = store.getState().importWorkflow(original);
    const imported = findWorkflow(store.getState(), id)!;
    expect(id).not.toBe(original.id);
    // Apart from the owner's id, the export of the imported workflow is the original file.
    const owned = { ...imported, id: original.id };
    owned.nodes = owned.nodes.map((node) => ({ ...node, workflowId: original.id }));
    owned.edges = owned.edges.map((edge) => ({ ...edge, workflowId: original.id }));
    expect(workflowExport(owned).text).toBe(workflowExport(original).text);
  });

  const valid = JSON.parse(workflowExport(exported()).text);
  it.each<[string, string, string]>([
    ["not JSON", "{ workflow", NOT_JSON],
    ["another JSON document", JSON.stringify({ state: { workflows: [] }, version: 0 }), NOT_A_WORKFLOW],
    ["a list", "[]", NOT_A_WORKFLOW],
    ["a node without its health", JSON.stringify({ ...valid, nodes: [{ ...valid.nodes[0], health: undefined }] }), NOT_A_WORKFLOW],
    ["a blank name", JSON.stringify({ ...valid, name: "  " }), NOT_A_WORKFLOW],
    ["a latency that is text", JSON.stringify({ ...valid, nodes: [{ ...valid.nodes[0], latencyMs: "120" }] }), NOT_A_WORKFLOW],
    ["two nodes with one id", JSON.stringify({ ...valid, nodes: [valid.nodes[0], valid.nodes[0]] }), NOT_A_WORKFLOW],
    ["an odd series", JSON.stringify({ ...valid, edges: [{ ...valid.edges[0], combinedLatencyHistory: [1, "x"] }] }), NOT_A_WORKFLOW],
  ])("refuses %s with a clear message", (_name, text, error) => {
    expect(parseWorkflowExport(text)).toEqual({ ok: false, error });
  });
});
