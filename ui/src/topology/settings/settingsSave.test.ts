import { describe, expect, it } from "vitest";
import { newEdge, newNode, testStore } from "../testing";
import { findWorkflow } from "../workflowStore";
import { clearNodes, saveSettings } from "./settingsSave";

function workflowAMinuteOld() {
  const t = testStore();
  const id = t.store.getState().createWorkflow("Pagos", "cobros");
  t.store.getState().updateWorkflowSettings(id, { color: "#facc15" });
  t.advance(60_000);
  return { ...t, id, current: () => findWorkflow(t.store.getState(), id)! };
}

describe("settings save", () => {
  it.each<[string, string, string, string, string | undefined]>([
    ["a new name and description", "  Cobros  ", " todo lo que cobra ", "Cobros", "todo lo que cobra"],
    ["the same name", "Pagos", "cobros", "Pagos", "cobros"],
    ["a blank name keeps the old one", "   ", "cobros", "Pagos", "cobros"],
    ["a blank description removes it", "Pagos", "  ", "Pagos", undefined],
  ])("%s, and always marks the workflow updated with its settings unchanged", (_name, name, description, storedName, storedDescription) => {
    const t = workflowAMinuteOld();
    const settings = t.current().settings;
    saveSettings(t.store, t.id, name, description);
    const saved = t.current();
    expect([saved.name, saved.description, saved.updatedAt]).toEqual([storedName, storedDescription, t.nowIso()]);
    expect(saved.settings).toEqual(settings);
  });

  it("clears five nodes and four edges, keeping name, description and settings", () => {
    const t = workflowAMinuteOld();
    const s = t.store.getState();
    const ids = Array.from({ length: 5 }, (_, i) => s.addNode(t.id, newNode({ resourceName: `n${i}` })));
    for (let i = 0; i < 4; i++) s.addEdge(t.id, newEdge(ids[i], ids[i + 1]));
    const before = t.current();
    clearNodes(t.store, t.id);
    const after = t.current();
    expect([after.nodes, after.edges]).toEqual([[], []]);
    expect([after.name, after.description, after.settings]).toEqual([before.name, before.description, before.settings]);
  });
});
