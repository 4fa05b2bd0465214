import type { NotificationRecord } from "../core/appStore";

/**
 * Which records interrupt the user. A flapping provider or node makes a record at every change,
 * and each is kept for the alerts view and the unread count, but a toast at every change says
 * nothing new after the first: records of one cause interrupt at most once per window. Within the
 * window the recovery that follows a shown outage is still shown once, since it changes the story;
 * an outage that comes back after that recovery is held until the window ends and shown then if
 * nothing newer said the cause is over, so the last toast of a cause never tells it is fine while
 * it is down.
 */

export const COALESCE_WINDOW_MS = 10 * 60_000;

/** What one cause last told the user. */
export interface CauseMemory {
  outageShownAt: number | null;
  recoveryShownAt: number | null;
  /** The last toast of the cause was its recovery. */
  toldRecovered: boolean;
  /** An outage kept back until its window ends. */
  held: NotificationRecord | null;
}

export type GateMemory = ReadonlyMap<string, CauseMemory>;

export interface GateStep {
  memory: GateMemory;
  show: NotificationRecord | null;
  /** When to release what the record's cause holds now; null when it holds nothing. */
  releaseAt: number | null;
}

/** The records of one thing: its alert key, or its service and title for a record that has none. */
export const causeOf = (record: NotificationRecord) => record.cause ?? `${record.service}\u0000${record.title}`;

/** A success record says its cause is over; any other severity tells of trouble. */
const isRecovery = (record: NotificationRecord) => record.severity === "success";

const NOTHING_TOLD: CauseMemory = Object.freeze({ outageShownAt: null, recoveryShownAt: null, toldRecovered: false, held: null });

const within = (at: number | null, now: number) => at !== null && now - at < COALESCE_WINDOW_MS;

function withCause(memory: GateMemory, key: string, cause: CauseMemory): GateMemory {
  const next = new Map(memory);
  next.set(key, cause);
  return next;
}

/** Causes whose window is over and that hold nothing behave as never told; they are forgotten. */
function forgetQuiet(memory: GateMemory, now: number): GateMemory {
  const stale = (cause: CauseMemory) =>
    cause.held === null && !within(cause.outageShownAt, now) && !within(cause.recoveryShownAt, now);
  if (![...memory.values()].some(stale)) return memory;
  return new Map([...memory].filter(([, cause]) => !stale(cause)));
}

/** Decides a new record: shown now, held for the end of its window, or kept in the history only. */
export function offerRecord(memory: GateMemory, record: NotificationRecord): GateStep {
  const now = record.createdAt;
  const kept = forgetQuiet(memory, now);
  const key = causeOf(record);
  const cause = kept.get(key) ?? NOTHING_TOLD;
  if (isRecovery(record)) {
    if (cause.toldRecovered && within(cause.recoveryShownAt, now)) {
      return { memory: withCause(kept, key, { ...cause, held: null }), show: null, releaseAt: null };
    }
    const next = { ...cause, held: null, recoveryShownAt: now, toldRecovered: true };
    return { memory: withCause(kept, key, next), show: record, releaseAt: null };
  }
  const outageShownAt = cause.outageShownAt;
  if (outageShownAt === null || !within(outageShownAt, now)) {
    const next = { ...cause, held: null, outageShownAt: now, toldRecovered: false };
    return { memory: withCause(kept, key, next), show: record, releaseAt: null };
  }
  // Told down and still down: nothing to add. Told down, then recovered: the new outage waits.
  if (!cause.toldRecovered) return { memory: kept, show: null, releaseAt: null };
  const releaseAt = outageShownAt + COALESCE_WINDOW_MS;
  return { memory: withCause(kept, key, { ...cause, held: record }), show: null, releaseAt };
}

/** At the end of a cause's window, the outage it still holds is shown and opens a new window. */
export function releaseHeld(memory: GateMemory, key: string, now: number): GateStep {
  const cause = memory.get(key);
  if (!cause?.held) return { memory, show: null, releaseAt: null };
  const next = { ...cause, held: null, outageShownAt: now, toldRecovered: false };
  return { memory: withCause(memory, key, next), show: cause.held, releaseAt: null };
}
