import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MIRROR_WRITE_DELAY_MS } from "../core/mirror";
import { createWorkflow } from "./operations";
import { storedText } from "./storedValue";
import { WORKFLOWS_KEY } from "./workflowStorage";

const STORED = storedText(createWorkflow({ workflows: [], activeWorkflowId: null }, "w1", "Checkout", undefined, "2025-01-01T00:00:00.000Z"));

/** The document's stores loaded afresh over a host whose mirror holds `mirrored`. */
async function startDocument(mirrored: Record<string, string>) {
  vi.resetModules();
  const mirror = new Map(Object.entries(mirrored).map(([key, text]) => [key, JSON.stringify(text)]));
  const invoke = vi.fn(async (cmd: string, args: { key?: string; value?: string | null }) => {
    if (cmd === "mirror.read") return { entries: Object.fromEntries(mirror) };
    if (cmd === "mirror.write") {
      if (args.value === null) mirror.delete(args.key!);
      else mirror.set(args.key!, args.value!);
    }
    return null;
  });
  vi.stubGlobal("__TORVANE__", { invoke });
  const { useWorkflowStore } = await import("./store");
  const { useAppStore } = await import("../core/appStore");
  return { mirror, invoke, useWorkflowStore, useAppStore };
}

describe("the workflows in the host's mirror", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  it("come back before the store reads local storage, and the user is told once", async () => {
    const { useWorkflowStore, useAppStore } = await startDocument({ [WORKFLOWS_KEY]: STORED, "torvane-has-seen-onboarding": "true" });
    expect(useWorkflowStore.getState().workflows.map((workflow) => workflow.name)).toEqual(["Checkout"]);
    expect(localStorage.getItem("torvane-has-seen-onboarding")).toBe("true");
    expect(useAppStore.getState().notifications.map((record) => record.title)).toEqual([
      "Se restauraron tus flujos y ajustes desde la copia local",
    ]);
  });

  it("leave a first run a first run, and follow the store's changes once it has some", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const { mirror, invoke, useWorkflowStore, useAppStore } = await startDocument({});
    expect(useWorkflowStore.getState().workflows).toEqual([]);
    expect(useAppStore.getState().notifications).toEqual([]);
    await vi.advanceTimersByTimeAsync(MIRROR_WRITE_DELAY_MS);
    expect(invoke.mock.calls.filter(([cmd]) => cmd === "mirror.write")).toEqual([]);

    const id = useWorkflowStore.getState().createWorkflow("Pagos");
    useWorkflowStore.getState().renameWorkflow(id, "Pagos y cobros");
    await vi.advanceTimersByTimeAsync(MIRROR_WRITE_DELAY_MS);
    const writes = invoke.mock.calls.filter(([cmd]) => cmd === "mirror.write");
    expect(writes).toHaveLength(1);
    const kept = JSON.parse(JSON.parse(mirror.get(WORKFLOWS_KEY)!)) as { state: { workflows: { name: string }[] } };
    expect(kept.state.workflows.map((workflow) => workflow.name)).toEqual(["Pagos y cobros"]);

    useWorkflowStore.getState().deleteWorkflow(id);
    await vi.advanceTimersByTimeAsync(MIRROR_WRITE_DELAY_MS);
    expect(mirror.has(WORKFLOWS_KEY)).toBe(false);
  });
});
