import { DEFAULT_ALERT_POLICY, INITIAL_ALERT_STATE, snoozeAlert, stepAlert, type AlertNotice, type AlertPolicy, type AlertState } from "./alertState";

export interface ActiveAlert {
  key: string;
  state: AlertState;
}

/** The alert states of every watched thing of a session, by key (e.g. workflow and node id). */
export interface AlertBook {
  check(key: string, ok: boolean, now: number): AlertNotice;
  snooze(key: string, until: number): void;
  stateOf(key: string): AlertState;
  /** The things down now, in the order they were first checked; the same array until a state changes. */
  active(): readonly ActiveAlert[];
  subscribe(listener: () => void): () => void;
}

export function createAlertBook(policy: AlertPolicy = DEFAULT_ALERT_POLICY): AlertBook {
  const states = new Map<string, AlertState>();
  const listeners = new Set<() => void>();
  let active: readonly ActiveAlert[] | null = null;
  const stateOf = (key: string) => states.get(key) ?? INITIAL_ALERT_STATE;
  const put = (key: string, state: AlertState) => {
    const before = states.get(key);
    states.set(key, state);
    if (before && before.down === state.down && before.snoozedUntil === state.snoozedUntil) return;
    active = null;
    for (const listener of listeners) listener();
  };
  return {
    check(key, ok, now) {
      const step = stepAlert(stateOf(key), ok, now, policy);
      put(key, step.state);
      return step.notice;
    },
    snooze: (key, until) => put(key, snoozeAlert(stateOf(key), until)),
    stateOf,
    active() {
      active ??= [...states].filter(([, state]) => state.down).map(([key, state]) => ({ key, state }));
      return active;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}

/** The document's one book: the checks of every view feed it, the alerts view snoozes in it. */
export const sessionAlerts = createAlertBook();
