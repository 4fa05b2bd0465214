import type { Workflow } from "../model";

/**
 * Checks every stored workflow on its own period for as long as the document lives, whatever
 * view shows and whether the window is shown at all. A workflow never has two passes under way:
 * a pass asked for while one runs is that pass. While held (the machine asleep, or waking and
 * not yet back on the network) no pass starts, and a pass that was under way when the hold
 * began is told so, to drop what it measured.
 */

export interface WorkflowSource {
  getState(): { workflows: readonly Workflow[] };
  subscribe(listener: () => void): () => void;
}

/** One pass of a workflow; `stale()` is true once a hold began after the pass started. */
export type RunPass = (workflowId: string, stale: () => boolean) => Promise<void>;

export interface Monitor {
  /** Schedules the stored workflows and runs one pass of each that has a period. */
  start(): void;
  /** A pass of the workflow now, or the one under way. */
  checkNow(workflowId: string): Promise<void>;
  /** A pass of every workflow with a period. */
  checkScheduled(): Promise<void>;
  /** A pass of every workflow, "Manual" ones too: the user asked. */
  checkAll(): Promise<void>;
  hold(): void;
  /** Ends a hold with a pass of every workflow with a period. */
  release(): Promise<void>;
  stop(): void;
}

interface Scheduled {
  periodMs: number;
  timer: ReturnType<typeof setInterval>;
}

export function createMonitor(workflows: WorkflowSource, runPass: RunPass): Monitor {
  const scheduled = new Map<string, Scheduled>();
  const running = new Map<string, { pass: Promise<void>; holds: number }>();
  let held = false;
  // Counts the holds, so a pass can tell whether one began while it ran.
  let holds = 0;
  let unsubscribe: (() => void) | null = null;

  const checkNow = (workflowId: string): Promise<void> => {
    const under = running.get(workflowId);
    // A pass from before a hold drops its results: after the hold it is no pass at all.
    if (under && under.holds === holds) return under.pass;
    if (held) return Promise.resolve();
    const startedAt = holds;
    const entry = { holds: startedAt, pass: Promise.resolve() };
    entry.pass = runPass(workflowId, () => holds !== startedAt)
      .catch((error: unknown) => console.error("Health check pass failed", error))
      .finally(() => {
        if (running.get(workflowId) === entry) running.delete(workflowId);
      });
    running.set(workflowId, entry);
    return entry.pass;
  };

  const unschedule = (workflowId: string) => {
    clearInterval(scheduled.get(workflowId)?.timer);
    scheduled.delete(workflowId);
  };

  /** Follows the stored workflows: new periods start at once, gone or "Manual" ones stop. */
  const follow = () => {
    const periods = new Map(workflows.getState().workflows.map((workflow) => [workflow.id, workflow.settings.pollingIntervalMs]));
    for (const workflowId of [...scheduled.keys()]) {
      const periodMs = periods.get(workflowId) ?? 0;
      if (periodMs !== scheduled.get(workflowId)?.periodMs) unschedule(workflowId);
    }
    for (const [workflowId, periodMs] of periods) {
      if (periodMs <= 0 || scheduled.has(workflowId)) continue;
      scheduled.set(workflowId, { periodMs, timer: setInterval(() => void checkNow(workflowId), periodMs) });
      void checkNow(workflowId);
    }
  };

  const passes = (ids: readonly string[]) => Promise.all(ids.map(checkNow)).then(() => undefined);

  return {
    start() {
      if (unsubscribe) return;
      unsubscribe = workflows.subscribe(follow);
      follow();
    },
    checkNow,
    checkScheduled: () => passes([...scheduled.keys()]),
    checkAll: () => passes(workflows.getState().workflows.map((workflow) => workflow.id)),
    hold() {
      held = true;
      holds += 1;
    },
    release() {
      held = false;
      return passes([...scheduled.keys()]);
    },
    stop() {
      unsubscribe?.();
      unsubscribe = null;
      for (const workflowId of [...scheduled.keys()]) unschedule(workflowId);
    },
  };
}
