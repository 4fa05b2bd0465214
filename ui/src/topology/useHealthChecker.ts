import { useEffect, useRef } from "react";
import { useStore } from "zustand";
import { useShallow } from "zustand/react/shallow";
import { sessionAlerts } from "../alerting/alertBook";
import { useConnectivity } from "../alerting/connectivity";
import { useNodeHistory } from "./history/historyStore";
import { useAppStore } from "../core/appStore";
import { runCheckPass, type PassDeps, type ProbeSend } from "./healthChecker";
import { sendProbe } from "./probeTransport";
import { useWorkflowStore } from "./store";
import { findWorkflow, type WorkflowStore } from "./workflowStore";

export const FALLBACK_INTERVAL_MS = 60_000;

export interface CheckerServices {
  workflows: WorkflowStore;
  app: typeof useAppStore;
  send: ProbeSend;
}

const APP_SERVICES: CheckerServices = { workflows: useWorkflowStore, app: useAppStore, send: sendProbe };

/**
 * Checks the open workflow while the editor shows it: one pass at once and then every polling
 * interval, again at once whenever the workflow, its interval or a token changes, and on every
 * new refresh count. `isDragging` is read when a pass's probes are done.
 */
export function useHealthChecker(
  workflowId: string | null,
  refreshCount: number,
  isDragging: () => boolean,
  services: CheckerServices = APP_SERVICES,
): void {
  const intervalMs = useStore(
    services.workflows,
    (state) => findWorkflow(state, workflowId)?.settings.pollingIntervalMs ?? FALLBACK_INTERVAL_MS,
  );
  // Compared by value: reloading the same tokens is no reason for a pass.
  const tokens = useStore(services.app, useShallow((state) => state.tokens));
  // Back online, the nodes marked unknown are checked again at once.
  const offline = useConnectivity((state) => state.offline);

  const latest = useRef({ workflowId, isDragging, services });
  latest.current = { workflowId, isDragging, services };
  const runPass = useRef(() => {
    const { workflowId: id, isDragging: dragging, services: current } = latest.current;
    const deps: PassDeps = {
      workflows: current.workflows,
      tokens: () => current.app.getState().tokens,
      send: current.send,
      notify: (fields) => current.app.getState().addNotification(fields),
      isDragging: dragging,
      alerts: sessionAlerts,
      offline: () => useConnectivity.getState().offline,
      history: useNodeHistory.getState(),
    };
    runCheckPass(id, deps).catch((error) => console.error("Health check pass failed", error));
  }).current;

  useEffect(() => {
    if (workflowId === null) return;
    runPass();
    if (intervalMs <= 0) return;
    const timer = setInterval(runPass, intervalMs);
    return () => clearInterval(timer);
  }, [workflowId, intervalMs, tokens, offline, services, runPass]);

  const lastRefresh = useRef(refreshCount);
  useEffect(() => {
    if (refreshCount === lastRefresh.current) return;
    lastRefresh.current = refreshCount;
    runPass();
  }, [refreshCount, runPass]);
}
