import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { workflowExport } from "./exportFile";
import { defaultSettings, type WorkflowNode } from "./model";
import { memoryStorage, newEdge, newNode, testStore } from "./testing";
import { findWorkflow, type WorkflowState } from "./workflowStore";
import { UNREADABLE_PREFIX, WORKFLOWS_KEY } from "./workflowStorage";

/**
 * Workflow A (id-1) holds api (id-2) → db (id-3) by edge id-4; workflow B (id-5) is created
 * last and so is the active one. The clock then moves on a minute.
 */
function fixture() {
  const t = testStore();
  const s = t.store.getState();
  s.createWorkflow("A", "first");
  s.addNode("id-1", newNode({ resourceName: "api" }));
  s.addNode("id-1", newNode({ resourceName: "db", provider: "koyeb", resourceType: "koyeb_service" }));
  s.addEdge("id-1", newEdge("id-2", "id-3", { label: "api → db" }));
  s.createWorkflow("B");
  const created = t.nowIso();
  t.advance(60_000);
  return { ...t, created, state: () => t.store.getState(), a: () => findWorkflow(t.store.getState(), "id-1")! };
}

type Fixture = ReturnType<typeof fixture>;

describe("workflow store operations", () => {
  const cases: Array<[string, (s: WorkflowState) => unknown, (f: Fixture, returned: unknown) => void, boolean]> = [
    [
      "createWorkflow appends, opens the new one with default settings and no description",
      (s) => s.createWorkflow("C"),
      (f, id) => {
        const c = findWorkflow(f.state(), "id-6")!;
        expect(id).toBe("id-6");
        expect(f.state().activeWorkflowId).toBe("id-6");
        expect(f.state().workflows.map((w) => w.name)).toEqual(["A", "B", "C"]);
        expect(c.createdAt).toBe(c.updatedAt);
        expect(Object.keys(c)).toEqual(["id", "name", "createdAt", "updatedAt", "nodes", "edges", "settings"]);
        expect(c.settings).toEqual({
          pollingIntervalMs: 60000,
          showLatencyLabels: true,
          showHealthBadges: true,
          alertsEnabled: false,
          globalLatencyThresholdMs: 2000,
          layoutAlgorithm: "manual",
          color: "#818cf8",
        });
        expect(c.settings).not.toBe(findWorkflow(f.state(), "id-5")!.settings);
      },
      false,
    ],
    ["renameWorkflow sets the name", (s) => s.renameWorkflow("id-1", "Renamed"), (f) => expect(f.a().name).toBe("Renamed"), true],
    [
      "updateWorkflowDescription trims, and a blank text removes the member",
      (s) => {
        s.updateWorkflowDescription("id-1", "  new words ");
        s.updateWorkflowDescription("id-5", "   ");
      },
      (f) => {
        expect(f.a().description).toBe("new words");
        expect(Object.keys(f.a())[2]).toBe("description");
        expect("description" in findWorkflow(f.state(), "id-5")!).toBe(false);
      },
      true,
    ],
    [
      "duplicateWorkflow appends a copy with the same node ids, new owner, and keeps the active one",
      (s) => {
        const first = s.duplicateWorkflow("id-1");
        return [first, s.duplicateWorkflow(first)];
      },
      (f, ids) => {
        expect(ids).toEqual(["id-6", "id-7"]);
        const [copy, copyOfCopy] = [findWorkflow(f.state(), "id-6")!, findWorkflow(f.state(), "id-7")!];
        expect(f.state().workflows.map((w) => w.name)).toEqual(["A", "B", "A (copia)", "A (copia) (copia)"]);
        expect(f.state().activeWorkflowId).toBe("id-5");
        expect(copy.nodes.map((n) => [n.id, n.workflowId])).toEqual([["id-2", "id-6"], ["id-3", "id-6"]]);
        expect(copy.edges.map((e) => [e.id, e.source, e.target, e.workflowId])).toEqual([["id-4", "id-2", "id-3", "id-6"]]);
        expect([copy.createdAt, copy.updatedAt, copy.description]).toEqual([f.nowIso(), f.nowIso(), "first"]);
        expect(copyOfCopy.nodes[0].workflowId).toBe("id-7");
        expect(f.a().updatedAt).toBe(f.created);
      },
      false,
    ],
    [
      "duplicateWorkflow of a missing id returns the empty text and adds nothing",
      (s) => s.duplicateWorkflow("nope"),
      (f, id) => {
        expect(id).toBe("");
        expect(f.state().workflows).toHaveLength(2);
      },
      false,
    ],
    [
      "deleteWorkflow of the active one opens the first remaining one",
      (s) => s.deleteWorkflow("id-5"),
      (f) => expect([f.state().workflows.length, f.state().activeWorkflowId]).toEqual([1, "id-1"]),
      false,
    ],
    [
      "deleteWorkflow of an inactive one keeps the active one; of the last one leaves none",
      (s) => s.deleteWorkflow("id-1"),
      (f) => {
        expect(f.state().activeWorkflowId).toBe("id-5");
        f.state().deleteWorkflow("id-5");
        expect([f.state().workflows, f.state().activeWorkflowId]).toEqual([[], null]);
      },
      false,
    ],
    [
      "setActiveWorkflow sets the id or null",
      (s) => s.setActiveWorkflow(null),
      (f) => expect(f.state().activeWorkflowId).toBeNull(),
      false,
    ],
    [
      "updateWorkflowSettings merges one field and leaves the others",
      (s) => s.updateWorkflowSettings("id-1", { pollingIntervalMs: 30000 }),
      (f) => expect(f.a().settings).toMatchObject({ pollingIntervalMs: 30000, globalLatencyThresholdMs: 2000, color: "#818cf8" }),
      true,
    ],
    [
      "addNode appends with a fresh id and the owner, fields in record order",
      (s) => s.addNode("id-1", { ...newNode(), workflowId: "other" } as never),
      (f, id) => {
        const node = f.a().nodes[2];
        expect([id, node.id, node.workflowId]).toEqual(["id-6", "id-6", "id-1"]);
        expect(Object.keys(node).slice(-3)).toEqual(["serviceUrl", "id", "workflowId"]);
      },
      true,
    ],
    [
      "updateNodePosition moves the node only",
      (s) => s.updateNodePosition("id-1", "id-2", { x: 16, y: 32 }),
      (f) => expect(f.a().nodes[0].position).toEqual({ x: 16, y: 32 }),
      false,
    ],
    [
      "updateNodeHealth sets health, latency and time but not the history",
      (s) => s.updateNodeHealth("id-1", "id-2", "degraded", 700, "2025-01-01T00:00:00.000Z"),
      (f) =>
        expect(f.a().nodes[0]).toMatchObject({
          health: "degraded",
          latencyMs: 700,
          lastChecked: "2025-01-01T00:00:00.000Z",
          latencyHistory: [],
        }),
      false,
    ],
    [
      "batchUpdateNodeHealth classifies, keeps only a node's first entry and records failures too",
      (s) =>
        s.batchUpdateNodeHealth("id-1", [
          { nodeId: "id-2", latencyMs: -1 },
          { nodeId: "id-2", latencyMs: 10 },
          { nodeId: "id-3", latencyMs: 1500 },
          { nodeId: "gone", latencyMs: 5 },
        ]),
      (f) => {
        const [api, db] = f.a().nodes;
        expect(api).toMatchObject({ health: "unhealthy", latencyMs: null, latencyHistory: [-1], lastChecked: f.nowIso() });
        expect(db).toMatchObject({ health: "unhealthy", latencyMs: 1500, latencyHistory: [1500] });
      },
      false,
    ],
    [
      "updateNodeLatencyHistory keeps the last 20, oldest first",
      (s) => {
        for (let i = 1; i <= 25; i++) s.updateNodeLatencyHistory("id-1", "id-2", i);
      },
      (f) => {
        expect(f.a().nodes[0].latencyHistory).toEqual(Array.from({ length: 20 }, (_, i) => i + 6));
        expect(f.a().nodes[0].latencyMs).toBe(25);
      },
      false,
    ],
    ["updateNodeLabel sets the label", (s) => s.updateNodeLabel("id-1", "id-3", "DB"), (f) => expect(f.a().nodes[1].label).toBe("DB"), false],
    [
      "removeNode takes its edges with it in the same change",
      (s) => s.removeNode("id-1", "id-3"),
      (f) => expect([f.a().nodes.map((n) => n.id), f.a().edges]).toEqual([["id-2"], []]),
      false,
    ],
    [
      "addEdge accepts a second edge between the same nodes and unknown ends",
      (s) => [s.addEdge("id-1", newEdge("id-2", "id-3")), s.addEdge("id-1", newEdge("x", "y"))],
      (f, ids) => {
        expect(ids).toEqual(["id-6", "id-7"]);
        expect(f.a().edges.map((e) => [e.source, e.target, e.workflowId])).toEqual([
          ["id-2", "id-3", "id-1"],
          ["id-2", "id-3", "id-1"],
          ["x", "y", "id-1"],
        ]);
      },
      false,
    ],
    [
      "updateEdgeStatus sets the status and both latencies",
      (s) => s.updateEdgeStatus("id-1", "id-4", "degraded", 120, null),
      (f) => expect(f.a().edges[0]).toMatchObject({ edgeStatus: "degraded", sourceLatencyMs: 120, targetLatencyMs: null }),
      false,
    ],
    [
      "updateEdgeStatus keeps the last 20 sums of both ends, and none for a pass with a missing end",
      (s) => {
        for (let i = 1; i <= 21; i++) s.updateEdgeStatus("id-1", "id-4", "healthy", i, 100);
        s.updateEdgeStatus("id-1", "id-4", "unhealthy", 50, null);
      },
      (f) => {
        const series = f.a().edges[0].combinedLatencyHistory!;
        expect(series).toHaveLength(20);
        expect([series[0], series[19]]).toEqual([102, 121]);
      },
      false,
    ],
    [
      "updateNodeStatusExpectation sets the range",
      (s) => s.updateNodeStatusExpectation("id-1", "id-3", { min: 200, max: 299 }),
      (f) => expect(f.a().nodes[1].statusExpectation).toEqual({ min: 200, max: 299 }),
      false,
    ],
    [
      "importWorkflow appends the record under a fresh id, owned by it, and keeps the open one",
      (s) => s.importWorkflow({ ...findWorkflow(s, "id-1")!, name: "A again" }),
      (f, id) => {
        const copy = findWorkflow(f.state(), id as string)!;
        expect([id, f.state().activeWorkflowId, f.state().workflows.length]).toEqual(["id-6", "id-5", 3]);
        expect(copy.nodes.map((n) => [n.id, n.workflowId])).toEqual([["id-2", "id-6"], ["id-3", "id-6"]]);
        expect(copy.edges.map((e) => [e.id, e.workflowId])).toEqual([["id-4", "id-6"]]);
        expect({ ...copy, id: "id-1", name: "A", nodes: [], edges: [] }).toEqual({ ...f.a(), nodes: [], edges: [] });
      },
      false,
    ],
    [
      "updateEdgeAlerts merges the alert fields",
      (s) => s.updateEdgeAlerts("id-1", "id-4", { alertEnabled: true, latencyThresholdMs: 750 }),
      (f) => expect(f.a().edges[0]).toMatchObject({ alertEnabled: true, latencyThresholdMs: 750, downtimeAlert: true }),
      false,
    ],
    [
      "updateEdgeConnectionType sets the type",
      (s) => s.updateEdgeConnectionType("id-1", "id-4", "database"),
      (f) => expect(f.a().edges[0].connectionType).toBe("database"),
      false,
    ],
    [
      "removeEdge leaves both nodes",
      (s) => s.removeEdge("id-1", "id-4"),
      (f) => expect([f.a().nodes.length, f.a().edges]).toEqual([2, []]),
      false,
    ],
  ];

  it.each(cases)("%s", (_name, act, check, bumps) => {
    const f = fixture();
    const before = f.a();
    const returned = act(f.state());
    check(f, returned);
    const after = findWorkflow(f.state(), "id-1");
    if (after) expect(after.updatedAt).toBe(bumps ? f.nowIso() : f.created);
    if (after && after !== before) {
      // Records that the operation did not touch are the very same objects.
      for (const node of after.nodes) {
        const old = before.nodes.find((n) => n.id === node.id);
        if (old && JSON.stringify(old) === JSON.stringify(node)) expect(node).toBe(old);
      }
    }
  });

  it("removes a node's status range again, leaving the member out", () => {
    const f = fixture();
    f.state().updateNodeStatusExpectation("id-1", "id-2", { min: 200, max: 399 });
    f.state().updateNodeStatusExpectation("id-1", "id-2", undefined);
    expect(Object.keys(f.a().nodes[0])).not.toContain("statusExpectation");
  });

  it.each<[string, (s: WorkflowState) => void]>([
    ["a missing workflow", (s) => s.renameWorkflow("nope", "x")],
    ["a missing node", (s) => s.updateNodeLabel("id-1", "nope", "x")],
    ["a missing edge", (s) => s.updateEdgeStatus("id-1", "nope", "unhealthy", 1, 2)],
    ["a node added to a missing workflow", (s) => void s.addNode("nope", newNode())],
    ["removing a missing node", (s) => s.removeNode("id-1", "nope")],
    ["removing a status range that is not set", (s) => s.updateNodeStatusExpectation("id-1", "id-2", undefined)],
  ])("changes nothing and writes nothing for %s", (_name, act) => {
    vi.useFakeTimers();
    const f = fixture();
    vi.runAllTimers();
    f.storage.items.clear();
    const before = f.state();
    act(before);
    vi.runAllTimers();
    expect(f.state()).toBe(before);
    expect(f.storage.items.size).toBe(0);
    vi.useRealTimers();
  });
});

describe("an edge's status follows its ends", () => {
  type Step = [string, (s: WorkflowState) => void, string];
  const at = "2025-03-01T09:00:00.000Z";
  // api (id-2) → db (id-3) by edge id-4, both unknown until something is known.
  const steps: Step[] = [
    ["a new edge between two unknown nodes is unknown, whatever it was made with", () => {}, "unknown"],
    ["one end checked healthy: still unknown", (s) => s.updateNodeHealth("id-1", "id-2", "healthy", 80, at), "unknown"],
    ["both ends unhealthy", (s) => {
      s.updateNodeHealth("id-1", "id-2", "unhealthy", null, at);
      s.updateNodeHealth("id-1", "id-3", "unhealthy", null, at);
    }, "unhealthy"],
    ["a batch of results", (s) => s.batchUpdateNodeHealth("id-1", [{ nodeId: "id-2", latencyMs: 90 }, { nodeId: "id-3", latencyMs: 700 }]), "degraded"],
    ["the provider's word on one end", (s) => s.applyProviderStates("id-1", [{ nodeId: "id-3", health: "healthy", checkedAt: at }]), "healthy"],
  ];

  it("through every change of either end", () => {
    const f = fixture();
    const statuses = steps.map(([, act]) => {
      act(f.state());
      return f.a().edges[0].edgeStatus;
    });
    expect(statuses).toEqual(steps.map(([, , status]) => status));
  });

  it("from its creation, an edge to an end that does not exist being unknown", () => {
    const f = fixture();
    f.state().updateNodeHealth("id-1", "id-2", "unhealthy", null, at);
    f.state().updateNodeHealth("id-1", "id-3", "unhealthy", null, at);
    const [both, dangling] = [f.state().addEdge("id-1", newEdge("id-2", "id-3")), f.state().addEdge("id-1", newEdge("id-2", "gone"))];
    expect(f.a().edges.filter((e) => [both, dangling].includes(e.id)).map((e) => e.edgeStatus)).toEqual(["unhealthy", "unhealthy"]);
    f.state().updateNodeHealth("id-1", "id-2", "healthy", 50, at);
    expect(f.a().edges.find((e) => e.id === dangling)!.edgeStatus).toBe("unknown");
  });

  it("takes a provider's state with its time, and writes nothing for a state the node already holds", () => {
    vi.useFakeTimers();
    const f = fixture();
    f.state().applyProviderStates("id-1", [{ nodeId: "id-3", health: "degraded", checkedAt: at }]);
    expect(f.a().nodes[1]).toMatchObject({ health: "degraded", lastChecked: at, latencyMs: null, latencyHistory: [] });
    vi.runAllTimers();
    f.storage.items.clear();
    const before = f.state();
    f.state().applyProviderStates("id-1", [{ nodeId: "id-3", health: "degraded", checkedAt: at }, { nodeId: "gone", health: "healthy", checkedAt: at }]);
    vi.runAllTimers();
    expect(f.state()).toBe(before);
    expect(f.storage.items.size).toBe(0);
    vi.useRealTimers();
  });
});

describe("workflow persistence", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const stored = (f: { storage: { items: Map<string, string> } }) => JSON.parse(f.storage.items.get(WORKFLOWS_KEY)!);

  it("writes a burst of changes once, 500 ms after the last, with the last state", () => {
    const f = testStore();
    const s = f.store.getState();
    const id = s.createWorkflow("W");
    vi.advanceTimersByTime(600);
    f.storage.items.clear();
    const setItem = vi.spyOn(f.storage, "setItem");
    for (let i = 0; i < 10; i++) {
      s.updateNodePosition(id, "none", { x: i, y: i });
      s.renameWorkflow(id, `W${i}`);
      vi.advanceTimersByTime(10);
    }
    vi.advanceTimersByTime(489);
    expect(setItem).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(setItem).toHaveBeenCalledTimes(1);
    const value = stored(f);
    expect(Object.keys(value)).toEqual(["state", "version"]);
    expect(Object.keys(value.state)).toEqual(["workflows", "activeWorkflowId"]);
    expect(value.version).toBe(1);
    expect(value.state.workflows[0].name).toBe("W9");
  });

  it("saves at once on request and drops the pending write", () => {
    const f = testStore();
    f.store.getState().createWorkflow("W");
    const setItem = vi.spyOn(f.storage, "setItem");
    f.store.saveNow();
    expect(setItem).toHaveBeenCalledTimes(1);
    expect(stored(f).state.workflows[0].name).toBe("W");
    vi.advanceTimersByTime(1000);
    expect(setItem).toHaveBeenCalledTimes(1);
  });

  it("reopens the stored workflows and the one that was open", () => {
    const first = testStore();
    first.store.getState().createWorkflow("One");
    first.store.getState().createWorkflow("Two");
    first.store.getState().setActiveWorkflow("id-1");
    vi.advanceTimersByTime(500);
    const again = testStore(Object.fromEntries(first.storage.items));
    expect(again.store.getState().workflows.map((w) => w.name)).toEqual(["One", "Two"]);
    expect(again.store.getState().activeWorkflowId).toBe("id-1");
    expect(again.notices).toEqual([]);
  });

  it("reads a value of version 0 as the current version: unchecked nodes unknown, edges from their ends", () => {
    const node = (id: string, fields: Partial<WorkflowNode>) => ({ ...newNode(), id, workflowId: "w", ...fields });
    const edge = (id: string, source: string, target: string) => ({ ...newEdge(source, target), id, workflowId: "w", edgeStatus: "healthy" });
    const workflow = {
      id: "w",
      name: "Old",
      createdAt: "2025-01-01T00:00:00.000Z",
      updatedAt: "2025-01-01T00:00:00.000Z",
      nodes: [
        // A palette node as version 0 made it: "healthy" before any check.
        node("palette", { health: "healthy", lastChecked: null }),
        node("checked", { health: "healthy", lastChecked: "2025-01-01T00:00:00.000Z", latencyMs: 90 }),
        node("down-a", { health: "unhealthy", lastChecked: "2025-01-01T00:00:00.000Z" }),
        node("down-b", { health: "unhealthy", lastChecked: "2025-01-01T00:00:00.000Z" }),
        node("ranged", { health: "degraded", lastChecked: null, statusExpectation: { min: 200, max: 204 } }),
      ],
      edges: [edge("e-down", "down-a", "down-b"), edge("e-half", "checked", "palette"), edge("e-ok", "checked", "checked")],
      settings: defaultSettings(),
    };
    const text = JSON.stringify({ state: { workflows: [workflow], activeWorkflowId: "w" }, version: 0 });
    const f = testStore({ [WORKFLOWS_KEY]: text });
    const read = findWorkflow(f.store.getState(), "w")!;
    expect(f.notices).toEqual([]);
    expect(read.nodes.map((n) => [n.id, n.health])).toEqual([
      ["palette", "unknown"],
      ["checked", "healthy"],
      ["down-a", "unhealthy"],
      ["down-b", "unhealthy"],
      ["ranged", "degraded"],
    ]);
    // A stored node keeps its own range, or none.
    expect(read.nodes.map((n) => n.statusExpectation)).toEqual([undefined, undefined, undefined, undefined, { min: 200, max: 204 }]);
    expect(read.edges.map((e) => [e.id, e.edgeStatus])).toEqual([
      ["e-down", "unhealthy"],
      ["e-half", "unknown"],
      ["e-ok", "healthy"],
    ]);
    f.store.getState().renameWorkflow("w", "Old, read again");
    vi.advanceTimersByTime(500);
    expect(stored(f).version).toBe(1);
    expect(testStore(Object.fromEntries(f.storage.items)).store.getState().workflows[0].nodes[0].health).toBe("unknown");
  });

  it("keeps a refused write's state in memory and tries again on the next change", () => {
    const f = testStore();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    f.storage.refuseWrites(true);
    f.store.getState().createWorkflow("W");
    vi.advanceTimersByTime(500);
    expect(error).toHaveBeenCalledTimes(1);
    expect(f.store.getState().workflows).toHaveLength(1);
    f.storage.refuseWrites(false);
    f.store.getState().renameWorkflow("id-1", "W2");
    vi.advanceTimersByTime(500);
    expect(stored(f).state.workflows[0].name).toBe("W2");
    error.mockRestore();
  });

  const valid = JSON.stringify({ state: { workflows: [], activeWorkflowId: null }, version: 1 });
  const withWorkflow = (change: (w: Record<string, unknown>) => void) => {
    const f = testStore();
    f.store.getState().createWorkflow("W");
    f.store.saveNow();
    const value = stored(f);
    change(value.state.workflows[0]);
    return JSON.stringify(value);
  };

  it.each([
    ["text that is not JSON", "{not json"],
    ["a later version", valid.replace('"version":1', '"version":2')],
    ["a value without version", JSON.stringify({ state: { workflows: [], activeWorkflowId: null } })],
    ["workflows that are no list", JSON.stringify({ state: { workflows: {}, activeWorkflowId: null }, version: 1 })],
    ["a node without position", withWorkflow((w) => ((w.nodes as unknown[]) = [{ ...newNode(), id: "n", workflowId: "w", position: null }]))],
    ["settings missing a field", withWorkflow((w) => delete (w.settings as Record<string, unknown>).color)],
    ["a description that is no text", withWorkflow((w) => (w.description = 5))],
  ])("keeps %s aside under a backup key, starts empty and never overwrites it", (_name, text) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const f = testStore({ [WORKFLOWS_KEY]: text });
    const backupKey = `${UNREADABLE_PREFIX}2025-03-01T10:00:00.000Z`;
    expect(f.store.getState().workflows).toEqual([]);
    expect(f.notices).toEqual([{ backupKey }]);
    expect(warn).toHaveBeenCalledTimes(1);
    f.store.getState().createWorkflow("New");
    vi.advanceTimersByTime(500);
    expect(f.storage.items.get(backupKey)).toBe(text);
    expect(stored(f).state.workflows[0].name).toBe("New");
    warn.mockRestore();
  });

  it("leaves an unreadable value in place and saves nothing when it cannot be copied aside", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const storage = memoryStorage({ [WORKFLOWS_KEY]: "{damaged" });
    storage.refuseWrites(true);
    const f = testStore({}, storage);
    expect(f.notices).toEqual([{ backupKey: null }]);
    storage.refuseWrites(false);
    f.store.getState().createWorkflow("New");
    f.store.saveNow();
    vi.advanceTimersByTime(500);
    expect([...storage.items]).toEqual([[WORKFLOWS_KEY, "{damaged"]]);
    error.mockRestore();
  });

  it("exports the record with 2-blank indentation, in record order, without an absent description", () => {
    const f = testStore();
    const id = f.store.getState().createWorkflow("W");
    f.store.getState().addNode(id, newNode());
    const workflow = findWorkflow(f.store.getState(), id)!;
    const file = workflowExport(workflow);
    expect([file.name, file.type]).toEqual(["workflow-id-1.json", "application/json"]);
    expect(file.text).toBe(JSON.stringify(workflow, null, 2));
    expect(file.text.split("\n")[1]).toBe('  "id": "id-1",');
    expect(JSON.parse(file.text)).not.toHaveProperty("description");
  });
});
