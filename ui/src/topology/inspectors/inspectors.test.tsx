import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { useWorkflowStore } from "../store";
import { newEdge, newNode } from "../testing";
import { findWorkflow } from "../workflowStore";
import { EdgeInspector } from "./EdgeInspector";
import { NodeInspector } from "./NodeInspector";

// The inspectors write to the document's store; each test starts from an empty one.
afterEach(() => {
  cleanup();
  act(() => useWorkflowStore.setState({ workflows: [], activeWorkflowId: null }));
});

function workflowWithEdge() {
  const s = useWorkflowStore.getState();
  const id = s.createWorkflow("W");
  const a = s.addNode(id, newNode({ resourceName: "api", healthEndpoint: "http://127.0.0.1:1/up" }));
  const b = s.addNode(id, newNode({ resourceName: "db" }));
  const edgeId = s.addEdge(id, newEdge(a, b));
  const workflow = () => findWorkflow(useWorkflowStore.getState(), id)!;
  return { id, a, edgeId, workflow, edge: () => workflow().edges[0], node: () => workflow().nodes[0] };
}

/** The inspector of the edge's current record, drawn again after every store change. */
function CurrentEdge({ edgeId, workflowId }: { edgeId: string; workflowId: string }) {
  const edge = useWorkflowStore((state) => findWorkflow(state, workflowId)?.edges.find((e) => e.id === edgeId));
  return edge ? <EdgeInspector edge={edge} onClose={() => {}} onRemove={() => {}} onChangeType={() => {}} /> : null;
}

it("shows the threshold and downtime lines only while alerts are on, storing every edit at once", () => {
  const w = workflowWithEdge();
  render(<CurrentEdge edgeId={w.edgeId} workflowId={w.id} />);
  expect(screen.queryByText("Latencia > ms")).toBeNull();

  fireEvent.click(screen.getByRole("switch", { name: "Activar alertas" }));
  const field = screen.getByRole("spinbutton");
  fireEvent.change(field, { target: { value: "750" } });
  expect(w.edge().latencyThresholdMs).toBe(750);
  fireEvent.change(field, { target: { value: "" } });
  expect([w.edge().latencyThresholdMs, (field as HTMLInputElement).value]).toEqual([0, ""]);
  fireEvent.click(screen.getByRole("switch", { name: "Alerta si destino cae" }));
  fireEvent.change(field, { target: { value: "320" } });

  fireEvent.click(screen.getByRole("switch", { name: "Activar alertas" }));
  expect(screen.queryByText("Alerta si destino cae")).toBeNull();
  expect(w.edge()).toMatchObject({ alertEnabled: false, latencyThresholdMs: 320, downtimeAlert: false });
});

it("titles an unlabelled edge by its node ids and draws the combined series once it has two values", () => {
  const w = workflowWithEdge();
  const { container } = render(<CurrentEdge edgeId={w.edgeId} workflowId={w.id} />);
  expect(screen.getByRole("heading", { level: 2 }).textContent).toBe(`${w.edge().source} → ${w.edge().target}`);
  act(() => useWorkflowStore.getState().updateEdgeStatus(w.id, w.edgeId, "degraded", 100, 600));
  expect(container.querySelector(".inspector__chart polyline")).toBeNull();
  expect(screen.getByText("Latencia por encima del umbral.")).toBeTruthy();
  act(() => useWorkflowStore.getState().updateEdgeStatus(w.id, w.edgeId, "healthy", 100, 120));
  expect(container.querySelector(".inspector__chart polyline")?.getAttribute("points")).toBe("0,1 240,47");
});

it("shows a node never probed with dashes and no history, then follows a check pass", () => {
  const w = workflowWithEdge();
  const { rerender } = render(<NodeInspector node={w.node()} onClose={() => {}} onRemove={() => {}} />);
  const cell = (label: string) => screen.getByText(label).nextElementSibling?.textContent;
  expect([cell("Last Checked"), cell("Latencia")]).toEqual(["—", "—"]);
  expect(screen.queryByText("Historial de latencia")).toBeNull();

  act(() => {
    useWorkflowStore.getState().batchUpdateNodeHealth(w.id, [{ nodeId: w.a, latencyMs: 120 }]);
    useWorkflowStore.getState().batchUpdateNodeHealth(w.id, [{ nodeId: w.a, latencyMs: 700 }]);
  });
  rerender(<NodeInspector node={w.node()} onClose={() => {}} onRemove={() => {}} />);
  expect([cell("Last Checked"), cell("Latencia")]).toEqual(["just now", "700 ms"]);
  expect(screen.getByText("Historial de latencia")).toBeTruthy();
  expect(screen.getByText("Rendimiento degradado.")).toBeTruthy();
});

it("keeps the status range off by default, and stores only a valid range", () => {
  const w = workflowWithEdge();
  const { rerender } = render(<NodeInspector node={w.node()} onClose={() => {}} onRemove={() => {}} />);
  const toggle = screen.getByRole("switch", { name: "Exigir código de estado" });
  expect(toggle.getAttribute("aria-checked")).toBe("false");
  fireEvent.click(toggle);
  expect(w.node().statusExpectation).toEqual({ min: 200, max: 399 });
  rerender(<NodeInspector node={w.node()} onClose={() => {}} onRemove={() => {}} />);
  fireEvent.change(screen.getByLabelText("Código máximo"), { target: { value: "150" } });
  expect(w.node().statusExpectation).toEqual({ min: 200, max: 399 });
  fireEvent.change(screen.getByLabelText("Código máximo"), { target: { value: "299" } });
  expect(w.node().statusExpectation).toEqual({ min: 200, max: 299 });
  fireEvent.click(toggle);
  expect(w.node().statusExpectation).toBeUndefined();
});

it("says a node's health is unknown and why, and follows its ends on the edge once they are known", () => {
  const w = workflowWithEdge();
  const CurrentNode = () => {
    const node = useWorkflowStore((state) => findWorkflow(state, w.id)?.nodes[0]);
    return node ? <NodeInspector node={node} onClose={() => {}} onRemove={() => {}} /> : null;
  };
  render(
    <>
      <CurrentNode />
      <CurrentEdge edgeId={w.edgeId} workflowId={w.id} />
    </>,
  );
  const node = screen.getByRole("complementary", { name: "Inspector de nodo" });
  const edge = screen.getByRole("complementary", { name: "Inspector de arista" });
  expect(node.textContent).toMatch(/UNKNOWN.*Sin comprobar todavía/);
  expect(edge.textContent).toMatch(/EstadoUNKNOWN/);
  const at = "2025-03-01T10:00:00.000Z";
  act(() => {
    for (const nodeId of [w.a, w.workflow().nodes[1].id]) useWorkflowStore.getState().updateNodeHealth(w.id, nodeId, "unhealthy", null, at);
  });
  expect(node.textContent).not.toMatch(/Sin comprobar/);
  expect(edge.textContent).toMatch(/EstadoUNHEALTHY/);
});
