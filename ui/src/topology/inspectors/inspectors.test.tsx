import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { nodeKey, useCheckFacts } from "../checks/checkFacts";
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

/** The inspector of the node's current record, drawn again after every store change. */
function CurrentNode({ workflowId }: { workflowId: string }) {
  const node = useWorkflowStore((state) => findWorkflow(state, workflowId)?.nodes[0]);
  return node ? <NodeInspector node={node} onClose={() => {}} onRemove={() => {}} /> : null;
}

it("shows the certificate's facts, a TLS error by its kind and the content verdict of the last check", () => {
  const w = workflowWithEdge();
  const key = nodeKey(w.id, w.a);
  const tls = { notValidAfter: "2025-03-08T12:00:00Z", issuer: "CN=Test CA", daysLeft: 6 };
  act(() => {
    useWorkflowStore.getState().updateNodeHealth(w.id, w.a, "degraded", 40, "2025-03-01T10:00:00.000Z");
    useCheckFacts.getState().record(key, {
      result: { latencyMs: 40, status: 200, tls, assertion: "match" },
      verdict: { health: "degraded", reason: "El certificado caduca en 6 días" },
      checkedAt: "2025-03-01T10:00:00.000Z",
    });
  });
  render(<CurrentNode workflowId={w.id} />);
  const findings = screen.getByRole("region", { name: "Comprobación" });
  for (const text of ["El certificado caduca en 6 días", "2025-03-08", "6 días", "CN=Test CA", "Se cumple"]) {
    expect(findings.textContent).toContain(text);
  }
  act(() => {
    useWorkflowStore.getState().updateNodeHealth(w.id, w.a, "unhealthy", 20, "2025-03-01T10:01:00.000Z");
    useCheckFacts.getState().record(key, {
      result: { latencyMs: 20, status: 0, tlsError: "name-mismatch" },
      verdict: { health: "unhealthy", reason: "El nombre no coincide" },
      checkedAt: "2025-03-01T10:01:00.000Z",
    });
  });
  expect(screen.getByRole("region", { name: "Comprobación" }).textContent).not.toContain("CN=Test CA");
  expect(screen.getAllByText("El nombre no coincide")).toHaveLength(2);
});

it("keeps the content assertion off by default and stores only one the host would take", () => {
  const w = workflowWithEdge();
  render(<CurrentNode workflowId={w.id} />);
  expect(w.node().assertion).toBeUndefined();
  fireEvent.click(screen.getByRole("switch", { name: "Comprobar contenido" }));
  expect(w.node().assertion).toBeUndefined();
  fireEvent.change(screen.getByLabelText("Texto esperado"), { target: { value: "ok" } });
  expect(w.node().assertion).toEqual({ kind: "contains", text: "ok" });
  fireEvent.change(screen.getByLabelText("Tipo de comprobación"), { target: { value: "json-field" } });
  expect(w.node().assertion).toBeUndefined();
  const typed: [string, unknown][] = [["true", true], ["42", 42], ["null", null], ["up", "up"], ['"42"', "42"]];
  fireEvent.change(screen.getByLabelText("Campo JSON"), { target: { value: " checks.db " } });
  for (const [text, equals] of typed) {
    fireEvent.change(screen.getByLabelText("Valor esperado"), { target: { value: text } });
    expect(w.node().assertion).toEqual({ kind: "json-field", path: "checks.db", equals });
  }
  fireEvent.click(screen.getByRole("switch", { name: "Comprobar contenido" }));
  expect(w.node().assertion).toBeUndefined();
});
