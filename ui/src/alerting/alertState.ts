/**
 * Alert state of one watched thing (a node, a provider). Every check is recorded, but only a
 * few transitions are worth interrupting the user for: the first alert after enough failures
 * in a row, a bounded number of reminders while it stays down, and a recovery notice for an
 * alert the user actually saw.
 */

export interface AlertPolicy {
  /** Consecutive failed checks before the alert is raised. */
  raiseAfter: number;
  /** Consecutive good checks before a raised alert recovers. */
  recoverAfter: number;
  reminderEveryMs: number;
  maxReminders: number;
}

export const DEFAULT_ALERT_POLICY: AlertPolicy = Object.freeze({
  raiseAfter: 2,
  recoverAfter: 1,
  reminderEveryMs: 30 * 60_000,
  maxReminders: 5,
});

export const SNOOZE_CHOICES_MS = Object.freeze([15 * 60_000, 60 * 60_000, 4 * 60 * 60_000]);

export interface AlertState {
  failures: number;
  successes: number;
  /** Down for long enough to count as an alert, whether or not the user was told. */
  down: boolean;
  /** The user was told this alert is on; only then is a recovery worth a notice. */
  announced: boolean;
  lastNoticeAt: number | null;
  reminders: number;
  /** Until then nothing about this thing interrupts the user; the checks go on. */
  snoozedUntil: number | null;
}

export const INITIAL_ALERT_STATE: AlertState = Object.freeze({
  failures: 0,
  successes: 0,
  down: false,
  announced: false,
  lastNoticeAt: null,
  reminders: 0,
  snoozedUntil: null,
});

/** What the caller should tell the user after this check: nothing, or one of these. */
export type AlertNotice = "raise" | "remind" | "recover" | null;

export interface AlertStep {
  state: AlertState;
  notice: AlertNotice;
}

const isSnoozed = (state: AlertState, now: number) => state.snoozedUntil !== null && now < state.snoozedUntil;

export function stepAlert(state: AlertState, ok: boolean, now: number, policy: AlertPolicy = DEFAULT_ALERT_POLICY): AlertStep {
  const snoozed = isSnoozed(state, now);
  const current = snoozed ? state : { ...state, snoozedUntil: null };
  return ok ? stepGood(current, policy) : stepFailed(current, now, snoozed, policy);
}

function stepGood(state: AlertState, policy: AlertPolicy): AlertStep {
  const successes = state.successes + 1;
  if (!state.down || successes < policy.recoverAfter) return { state: { ...state, failures: 0, successes }, notice: null };
  const notice = state.announced ? "recover" : null;
  return { state: { ...INITIAL_ALERT_STATE, snoozedUntil: state.snoozedUntil }, notice };
}

function stepFailed(state: AlertState, now: number, snoozed: boolean, policy: AlertPolicy): AlertStep {
  const next: AlertState = { ...state, failures: state.failures + 1, successes: 0 };
  if (next.failures >= policy.raiseAfter) next.down = true;
  if (!next.down || snoozed) return { state: next, notice: null };
  // An alert raised while snoozed is announced once the snooze ends, if it is still down.
  if (!next.announced) return { state: { ...next, announced: true, lastNoticeAt: now }, notice: "raise" };
  const due = next.lastNoticeAt === null || now - next.lastNoticeAt >= policy.reminderEveryMs;
  if (!due || next.reminders >= policy.maxReminders) return { state: next, notice: null };
  return { state: { ...next, reminders: next.reminders + 1, lastNoticeAt: now }, notice: "remind" };
}

export function snoozeAlert(state: AlertState, until: number): AlertState {
  return { ...state, snoozedUntil: until };
}
