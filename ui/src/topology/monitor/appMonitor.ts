import { sessionAlerts } from "../../alerting/alertBook";
import { useConnectivity } from "../../alerting/connectivity";
import { useNodeHistory } from "../history/historyStore";
import { incidentTracker } from "../../alerting/incidentLog";
import { useAppStore } from "../../core/appStore";
import { storedCertificateMemory } from "../checks/certificates";
import { useCheckFacts } from "../checks/checkFacts";
import { runNetCheck } from "../checks/netChecks";
import { probeOnce, runCheckPass } from "../healthChecker";
import { sendProbe } from "../probeTransport";
import { useWorkflowStore } from "../store";
import { createMonitor, type RunPass } from "./scheduler";
import { shareProbes } from "./sharedProbes";

/** Drag checks of the canvases open now: results that come in mid-drag are dropped. */
const dragChecks = new Set<() => boolean>();

/** Holds a canvas's drag check until the returned function is called. */
export function dropResultsWhileDragging(isDragging: () => boolean): () => void {
  dragChecks.add(isDragging);
  return () => void dragChecks.delete(isDragging);
}

const probe = shareProbes((url, headers, assert) => probeOnce(url, headers, sendProbe, undefined, assert));
const certificates = storedCertificateMemory(typeof localStorage === "undefined" ? null : localStorage);

const runPass: RunPass = (workflowId, stale) =>
  runCheckPass(workflowId, {
    workflows: useWorkflowStore,
    tokens: () => useAppStore.getState().tokens,
    send: sendProbe,
    probe,
    netCheck: runNetCheck,
    facts: useCheckFacts.getState(),
    certificates,
    notify: (fields) => useAppStore.getState().addNotification(fields),
    isDragging: () => [...dragChecks].some((dragging) => dragging()),
    discard: stale,
    alerts: sessionAlerts,
    offline: () => useConnectivity.getState().offline,
    history: useNodeHistory.getState(),
    incidents: incidentTracker,
  });

/** The document's one monitor: it checks the stored workflows from the start to the end of the document. */
export const appMonitor = createMonitor(useWorkflowStore, runPass);
