import { create } from "zustand";
import { persist } from "zustand/middleware";
import type {
  ConnectionType,
  ContentAssertion,
  EdgeAlertFields,
  Health,
  NewEdge,
  NewNode,
  Workflow,
  WorkflowSettings,
} from "./model";
import * as ops from "./operations";
import type { LatencyEntry, ProviderState, WorkflowsData } from "./operations";
import { STORED_VERSION } from "./storedValue";
import { createWorkflowStorage, WORKFLOWS_KEY, type WorkflowStorageOptions } from "./workflowStorage";

export interface WorkflowActions {
  createWorkflow(name: string, description?: string): string;
  renameWorkflow(workflowId: string, name: string): void;
  /** The settings panel's save: a trimmed description, a blank one removes it. */
  updateWorkflowDescription(workflowId: string, description: string): void;
  /** The copy's id, or "" when there is no such workflow. */
  duplicateWorkflow(workflowId: string): string;
  /** Appends a workflow read from an export file under a fresh id; returns that id. */
  importWorkflow(workflow: Workflow): string;
  deleteWorkflow(workflowId: string): void;
  setActiveWorkflow(workflowId: string | null): void;
  updateWorkflowSettings(workflowId: string, settings: Partial<WorkflowSettings>): void;
  addNode(workflowId: string, node: NewNode): string;
  updateNodePosition(workflowId: string, nodeId: string, position: { x: number; y: number }): void;
  updateNodeHealth(
    workflowId: string,
    nodeId: string,
    health: Health,
    latencyMs: number | null,
    lastChecked: string,
  ): void;
  batchUpdateNodeHealth(workflowId: string, entries: readonly LatencyEntry[]): void;
  /** The health that providers report for nodes without an endpoint. */
  applyProviderStates(workflowId: string, states: readonly ProviderState[]): void;
  updateNodeLatencyHistory(workflowId: string, nodeId: string, latencyMs: number): void;
  updateNodeLabel(workflowId: string, nodeId: string, label: string): void;
  updateNodeStatusExpectation(
    workflowId: string,
    nodeId: string,
    expectation: { min: number; max: number } | undefined,
  ): void;
  updateNodeAssertion(workflowId: string, nodeId: string, assertion: ContentAssertion | undefined): void;
  removeNode(workflowId: string, nodeId: string): void;
  addEdge(workflowId: string, edge: NewEdge): string;
  updateEdgeStatus(
    workflowId: string,
    edgeId: string,
    status: Health,
    sourceLatencyMs: number | null,
    targetLatencyMs: number | null,
  ): void;
  updateEdgeAlerts(workflowId: string, edgeId: string, fields: EdgeAlertFields): void;
  updateEdgeConnectionType(workflowId: string, edgeId: string, connectionType: ConnectionType): void;
  removeEdge(workflowId: string, edgeId: string): void;
}

export type WorkflowState = WorkflowsData & WorkflowActions;

export interface WorkflowStoreOptions extends WorkflowStorageOptions {
  newId?: () => string;
}

const emptyData = (): WorkflowsData => ({ workflows: [], activeWorkflowId: null });

/**
 * Builds a workflow store on the given local storage; it reads the stored value once, now.
 * Each operation is one pure change of the data (see operations.ts); a change that changes
 * nothing is not set, so it neither notifies views nor schedules a write.
 */
export function createWorkflowStore(options: WorkflowStoreOptions) {
  const { newId = () => crypto.randomUUID(), now = () => new Date() } = options;
  const storage = createWorkflowStorage({ ...options, now });
  const stamp = () => now().toISOString();

  const store = create<WorkflowState>()(
    persist(
      (set, get) => {
        const apply = (change: (data: WorkflowsData) => WorkflowsData) => {
          const current = get();
          const next = change(current);
          if (next !== current) set({ workflows: next.workflows, activeWorkflowId: next.activeWorkflowId });
        };
        const withNewId = (change: (data: WorkflowsData, id: string) => WorkflowsData) => {
          const id = newId();
          apply((data) => change(data, id));
          return id;
        };

        return {
          ...emptyData(),
          createWorkflow: (name, description) =>
            withNewId((data, id) => ops.createWorkflow(data, id, name, description, stamp())),
          renameWorkflow: (workflowId, name) => apply((data) => ops.renameWorkflow(data, workflowId, name, stamp())),
          updateWorkflowDescription: (workflowId, description) =>
            apply((data) => ops.describeWorkflow(data, workflowId, description, stamp())),
          duplicateWorkflow: (workflowId) => {
            if (!get().workflows.some((workflow) => workflow.id === workflowId)) return "";
            return withNewId((data, id) => ops.duplicateWorkflow(data, workflowId, id, stamp()));
          },
          importWorkflow: (workflow) => withNewId((data, id) => ops.importWorkflow(data, workflow, id)),
          deleteWorkflow: (workflowId) => apply((data) => ops.deleteWorkflow(data, workflowId)),
          setActiveWorkflow: (workflowId) => apply((data) => ops.setActiveWorkflow(data, workflowId)),
          updateWorkflowSettings: (workflowId, settings) =>
            apply((data) => ops.updateWorkflowSettings(data, workflowId, settings, stamp())),
          addNode: (workflowId, node) => withNewId((data, id) => ops.addNode(data, workflowId, node, id, stamp())),
          updateNodePosition: (workflowId, nodeId, position) =>
            apply((data) => ops.updateNodePosition(data, workflowId, nodeId, position)),
          updateNodeHealth: (workflowId, nodeId, health, latencyMs, lastChecked) =>
            apply((data) => ops.updateNodeHealth(data, workflowId, nodeId, health, latencyMs, lastChecked)),
          batchUpdateNodeHealth: (workflowId, entries) =>
            apply((data) => ops.batchUpdateNodeHealth(data, workflowId, entries, stamp())),
          applyProviderStates: (workflowId, states) => apply((data) => ops.applyProviderStates(data, workflowId, states)),
          updateNodeLatencyHistory: (workflowId, nodeId, latencyMs) =>
            apply((data) => ops.updateNodeLatencyHistory(data, workflowId, nodeId, latencyMs)),
          updateNodeLabel: (workflowId, nodeId, label) =>
            apply((data) => ops.updateNodeLabel(data, workflowId, nodeId, label)),
          updateNodeStatusExpectation: (workflowId, nodeId, expectation) =>
            apply((data) => ops.updateNodeStatusExpectation(data, workflowId, nodeId, expectation)),
          updateNodeAssertion: (workflowId, nodeId, assertion) =>
            apply((data) => ops.updateNodeAssertion(data, workflowId, nodeId, assertion)),
          removeNode: (workflowId, nodeId) => apply((data) => ops.removeNode(data, workflowId, nodeId)),
          addEdge: (workflowId, edge) => withNewId((data, id) => ops.addEdge(data, workflowId, edge, id)),
          updateEdgeStatus: (workflowId, edgeId, status, sourceLatencyMs, targetLatencyMs) =>
            apply((data) => ops.updateEdgeStatus(data, workflowId, edgeId, status, sourceLatencyMs, targetLatencyMs)),
          updateEdgeAlerts: (workflowId, edgeId, fields) =>
            apply((data) => ops.updateEdgeAlerts(data, workflowId, edgeId, fields)),
          updateEdgeConnectionType: (workflowId, edgeId, connectionType) =>
            apply((data) => ops.updateEdgeConnectionType(data, workflowId, edgeId, connectionType)),
          removeEdge: (workflowId, edgeId) => apply((data) => ops.removeEdge(data, workflowId, edgeId)),
        };
      },
      {
        name: WORKFLOWS_KEY,
        version: STORED_VERSION,
        storage,
        partialize: ({ workflows, activeWorkflowId }): WorkflowsData => ({ workflows, activeWorkflowId }),
      },
    ),
  );

  /** The editor's "Guardar": the stored value now, not after the write delay. */
  const saveNow = () => {
    const { workflows, activeWorkflowId } = store.getState();
    storage.saveNow({ state: { workflows, activeWorkflowId }, version: STORED_VERSION });
  };

  return Object.assign(store, { saveNow });
}

export type WorkflowStore = ReturnType<typeof createWorkflowStore>;

export function findWorkflow(state: WorkflowsData, workflowId: string | null): Workflow | undefined {
  return workflowId === null ? undefined : state.workflows.find((workflow) => workflow.id === workflowId);
}
