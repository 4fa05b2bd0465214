import type { Monitor } from "./scheduler";

/** Whether the network is back, and word of each change. */
export interface NetworkWatch {
  ready(): boolean;
  subscribe(listener: () => void): () => void;
}

/**
 * What the monitor does as the machine sleeps and wakes. Asleep, nothing is checked and a pass
 * under way drops its results; awake, the checks wait for the network before one pass runs, so
 * the gap leaves no check in the history (unknown there, never downtime) and raises no alert.
 */
export function followSleep(monitor: Pick<Monitor, "hold" | "release">, network: NetworkWatch): (sleeping: boolean) => void {
  let asleep = false;
  let stopWaiting: (() => void) | null = null;
  const cancelWait = () => {
    stopWaiting?.();
    stopWaiting = null;
  };
  const wake = () => {
    asleep = false;
    void monitor.release();
  };
  return (sleeping) => {
    // A wake with no sleep before it (the host telling the state it starts in) changes nothing.
    if (sleeping === asleep && !stopWaiting) return;
    cancelWait();
    if (sleeping) {
      asleep = true;
      monitor.hold();
    } else if (network.ready()) {
      wake();
    } else {
      stopWaiting = network.subscribe(() => {
        if (!network.ready()) return;
        cancelWait();
        wake();
      });
    }
  };
}
