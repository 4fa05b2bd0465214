import type { QueryClient } from "@tanstack/react-query";
import { sessionAlerts } from "../../alerting/alertBook";
import { useConnectivity } from "../../alerting/connectivity";
import { MUTE_MS, useAlertMute } from "../../alerting/mute";
import { providerOfAlertKey } from "../../alerting/providerAlerts";
import { useTokenAttention } from "../../alerting/tokenAttention";
import type { TrayInputs, WatchedNode } from "../../alerting/trayState";
import { setTrayState, watchPower, watchTray } from "../../bridge/session";
import { useAppStore, type TokenMap } from "../../core/appStore";
import { PROVIDER_IDS, type ProviderId } from "../../core/providers";
import type { Workflow } from "../model";
import { useWorkflowStore } from "../store";
import { appMonitor } from "./appMonitor";
import type { Monitor } from "./scheduler";
import { followSleep } from "./sleep";
import { actOnTray, publishTrayState } from "./tray";

const tokensDiffer = (a: TokenMap, b: TokenMap) => PROVIDER_IDS.some((id) => a[id] !== b[id]);

/** Back on the network, as far as the document can tell: no monitor saying it is gone, no cut-off. */
const networkReady = () => {
  const { facts, offline } = useConnectivity.getState();
  return facts.network !== false && !offline;
};

const watchedNodes = (workflows: readonly Workflow[]): WatchedNode[] =>
  workflows.flatMap((workflow) =>
    workflow.nodes.map((node) => ({ id: `node:${workflow.id}:${node.id}`, name: node.label || node.resourceName, health: node.health })),
  );

function trayInputs(): TrayInputs {
  const { serviceStatus } = useAppStore.getState();
  const { attention } = useTokenAttention.getState();
  const providersDown = sessionAlerts
    .active()
    .map((alert) => providerOfAlertKey(alert.key))
    .filter((provider): provider is ProviderId => provider !== null);
  return {
    nodes: watchedNodes(useWorkflowStore.getState().workflows),
    providersDown,
    needsAttention: PROVIDER_IDS.filter((id) => attention[id] || serviceStatus[id] === "error"),
    offline: useConnectivity.getState().offline,
    muted: useAlertMute.getState().mutedUntil !== null,
  };
}

function subscribeTrayInputs(listener: () => void): () => void {
  const stops = [
    useWorkflowStore.subscribe(listener),
    useAppStore.subscribe(listener),
    sessionAlerts.subscribe(listener),
    useTokenAttention.subscribe(listener),
    useConnectivity.subscribe(listener),
    useAlertMute.subscribe(listener),
  ];
  return () => stops.forEach((stop) => stop());
}

interface RerunSources {
  app: { subscribe(listener: (state: { tokens: TokenMap }, previous: { tokens: TokenMap }) => void): () => void };
  connectivity: { subscribe(listener: (state: { offline: boolean }, previous: { offline: boolean }) => void): () => void };
}

/** Keeps the checks going the moment something they depend on comes back or changes. */
export function rerunOnChanges(monitor: Pick<Monitor, "checkScheduled">, sources: RerunSources): () => void {
  // A new token may open an endpoint that refused before.
  const stopTokens = sources.app.subscribe((state, previous) => {
    if (tokensDiffer(state.tokens, previous.tokens)) void monitor.checkScheduled();
  });
  // Back online, the nodes marked unknown are checked again at once.
  const stopOnline = sources.connectivity.subscribe((state, previous) => {
    if (previous.offline && !state.offline) void monitor.checkScheduled();
  });
  return () => {
    stopTokens();
    stopOnline();
  };
}

function watchTheTray(client: QueryClient): void {
  publishTrayState({
    read: trayInputs,
    subscribe: subscribeTrayInputs,
    send: setTrayState,
    refused: (error) => console.warn("The tray does not show the monitor's state", error),
  });
  const effects = {
    checkNow: () => {
      void appMonitor.checkAll();
      void client.invalidateQueries();
    },
    mute: () => useAlertMute.getState().muteFor(MUTE_MS),
    unmute: () => useAlertMute.getState().unmute(),
    open: (view: string) => useAppStore.getState().setActiveView(view),
  };
  watchTray((action) => actOnTray(action, effects)).catch((error) => console.warn("The tray menu is not watched", error));
}

function watchTheSleep(): void {
  const network = {
    ready: networkReady,
    subscribe: (listener: () => void) => useConnectivity.subscribe(listener),
  };
  watchPower(followSleep(appMonitor, network)).catch((error) => console.warn("Sleep and wake are not watched", error));
}

/**
 * Starts the checks of every stored workflow, the tray's state and menu, and the sleep watch,
 * once `ready` (the tokens read): a pass before would probe without the tokens, and again after.
 */
export function startBackgroundMonitor(client: QueryClient, ready: Promise<unknown>): void {
  watchTheTray(client);
  watchTheSleep();
  void ready.then(() => {
    appMonitor.start();
    rerunOnChanges(appMonitor, { app: useAppStore, connectivity: useConnectivity });
  });
}
