import { DEFAULT_ALERT_POLICY, INITIAL_ALERT_STATE, snoozeAlert, stepAlert, type AlertNotice, type AlertPolicy, type AlertState } from "./alertState";

/** The alert states of every watched thing of a session, by key (e.g. workflow and node id). */
export interface AlertBook {
  check(key: string, ok: boolean, now: number): AlertNotice;
  snooze(key: string, until: number): void;
  stateOf(key: string): AlertState;
}

export function createAlertBook(policy: AlertPolicy = DEFAULT_ALERT_POLICY): AlertBook {
  const states = new Map<string, AlertState>();
  const stateOf = (key: string) => states.get(key) ?? INITIAL_ALERT_STATE;
  return {
    check(key, ok, now) {
      const step = stepAlert(stateOf(key), ok, now, policy);
      states.set(key, step.state);
      return step.notice;
    },
    snooze: (key, until) => void states.set(key, snoozeAlert(stateOf(key), until)),
    stateOf,
  };
}

/** The document's one book: the checks of every view feed it, the alerts view snoozes in it. */
export const sessionAlerts = createAlertBook();
