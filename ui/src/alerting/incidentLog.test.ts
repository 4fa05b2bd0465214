import { describe, expect, it, vi } from "vitest";
import type { Incident } from "../bridge/history";
import { createIncidentTracker, incidentChanges, visibleIncidents, type IncidentSink, type TrackedWorkflow } from "./incidentLog";

const workflow = (health: Record<string, string>): TrackedWorkflow => ({
  id: "w",
  name: "Tienda",
  nodes: Object.entries(health).map(([id, state]) => ({ id, label: id.toUpperCase(), health: state })),
});

const incident = (fields: Partial<Incident>): Incident => ({
  id: 1,
  started: 0,
  ended: null,
  root: "w:a",
  affected: [],
  cause: "",
  acknowledged: false,
  notes: [],
  ...fields,
});

describe("what a pass changes in the incidents", () => {
  it.each([
    ["an outage starts", [], { a: "unhealthy" }, [{ root: "a", affected: [] }], ["a"], []],
    ["it goes on", ["w:a"], { a: "unhealthy" }, [{ root: "a", affected: [] }], [], []],
    ["it ends", ["w:a"], { a: "healthy" }, [], [], ["w:a"]],
    ["the machine is cut off: it stays open", ["w:a"], { a: "unknown" }, [], [], []],
    ["its node is gone from the workflow", ["w:a"], {}, [], [], ["w:a"]],
    ["another workflow's incident is not this pass's", ["v:a"], { a: "healthy" }, [], [], []],
    ["the root moves down to what it depends on", ["w:a"], { a: "unhealthy", b: "unhealthy" }, [{ root: "b", affected: ["a"] }], ["b"], ["w:a"]],
  ])("%s", (_label, open, health, outages, opened, closed) => {
    const changes = incidentChanges(new Set(open), workflow(health), outages);
    expect(changes.open.map((outage) => outage.root)).toEqual(opened);
    expect(changes.close).toEqual(closed);
  });
});

function fakeSink(left: Incident[] = []) {
  let next = 10;
  const sink = {
    list: vi.fn(async () => left),
    open: vi.fn(async (_args: Parameters<IncidentSink["open"]>[0]) => ({ id: next++ })),
    close: vi.fn(async (_id: number, _at: number) => null),
  };
  return sink;
}

describe("the incident tracker", () => {
  it("opens one incident per outage, named as the alert names it, and closes it when the root recovers", async () => {
    const sink = fakeSink();
    const changed = vi.fn();
    const tracker = createIncidentTracker(sink, changed);
    await tracker.track(workflow({ a: "unhealthy", b: "unhealthy" }), [{ root: "b", affected: ["a"] }], 100);
    await tracker.track(workflow({ a: "unhealthy", b: "unhealthy" }), [{ root: "b", affected: ["a"] }], 200);
    await tracker.track(workflow({ a: "healthy", b: "healthy" }), [], 300);
    expect(sink.open.mock.calls).toEqual([
      [{ root: "w:b", affected: ["w:a"], cause: "B caído — afecta a A · Workflow: Tienda", at: 100 }],
    ]);
    expect(sink.close.mock.calls).toEqual([[10, 300]]);
    expect(changed).toHaveBeenCalledTimes(2);
  });

  it("takes up the incidents a former session left open: closed if over, not opened twice if not", async () => {
    const sink = fakeSink([incident({ id: 3, root: "w:a" }), incident({ id: 4, root: "w:b" }), incident({ id: 5, root: "w:c", ended: 50 })]);
    const tracker = createIncidentTracker(sink);
    await tracker.track(workflow({ a: "unhealthy", b: "healthy", c: "unhealthy" }), [{ root: "a", affected: [] }, { root: "c", affected: [] }], 100);
    expect(sink.open.mock.calls.map(([args]) => args.root)).toEqual(["w:c"]);
    expect(sink.close.mock.calls).toEqual([[4, 100]]);
  });

  it("tries again on the next pass when the host refused", async () => {
    const sink = fakeSink();
    sink.open.mockRejectedValueOnce("No se pudo escribir el historial: disk I/O error");
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const tracker = createIncidentTracker(sink);
    const down = workflow({ a: "unhealthy" });
    await tracker.track(down, [{ root: "a", affected: [] }], 100);
    await tracker.track(down, [{ root: "a", affected: [] }], 200);
    expect(sink.open.mock.calls.map(([args]) => args.at)).toEqual([100, 200]);
    expect(warn).toHaveBeenCalledOnce();
    warn.mockRestore();
  });
});

describe("the log's filters", () => {
  const log = [
    incident({ id: 1, root: "w:a" }),
    incident({ id: 2, root: "w:b", ended: 9, acknowledged: true }),
    incident({ id: 3, root: "v:a", ended: 9 }),
    incident({ id: 4, root: "v:b", acknowledged: true }),
  ];
  it.each([
    ["open", "all", [1, 4]],
    ["acknowledged", "all", [2, 4]],
    ["all", "all", [1, 2, 3, 4]],
    ["all", "v", [3, 4]],
    ["open", "w", [1]],
    ["acknowledged", "nowhere", []],
  ] as const)("%s in %s", (status, workflowId, ids) => {
    expect(visibleIncidents(log, { status, workflow: workflowId }).map((each) => each.id)).toEqual(ids);
  });
});
