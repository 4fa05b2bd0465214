import { isToday } from "./localDay";

/** A moment as providers hand it over: ISO 8601 text, milliseconds since the epoch, or a Date. */
export type TimeInput = string | number | Date;

const MINUTE = 60;
const HOUR = 3600;
const DAY = 86400;

type Unit = "m" | "h" | "d";

function toMillis(time: TimeInput): number {
  if (time instanceof Date) return time.getTime();
  if (typeof time === "number") return time;
  return Date.parse(time);
}

/**
 * Splits an age into the largest whole unit below it. A moment in the future counts as
 * "now"; an unreadable one yields null so callers can show a dash instead of "NaN".
 */
export function ageParts(time: TimeInput, now: number = Date.now()): { n: number; unit: Unit } | "now" | null {
  const then = toMillis(time);
  if (!Number.isFinite(then)) return null;
  const seconds = (now - then) / 1000;
  if (seconds < MINUTE) return "now";
  if (seconds < HOUR) return { n: Math.floor(seconds / MINUTE), unit: "m" };
  if (seconds < DAY) return { n: Math.floor(seconds / HOUR), unit: "h" };
  return { n: Math.floor(seconds / DAY), unit: "d" };
}

const UNKNOWN = "—";

/** "hace un momento", "hace 5m", "hace 3h", "hace 2d". */
export function relativeTimeEs(time: TimeInput, now?: number): string {
  const age = ageParts(time, now);
  if (age === null) return UNKNOWN;
  return age === "now" ? "hace un momento" : `hace ${age.n}${age.unit}`;
}

const AGO = { m: "m ago", h: "h ago", d: "d ago" } as const;

/** "just now", "5m ago", "3h ago", "2d ago". */
export function relativeTimeEn(time: TimeInput, now?: number): string {
  const age = ageParts(time, now);
  if (age === null) return UNKNOWN;
  return age === "now" ? "just now" : `${age.n}${AGO[age.unit]}`;
}

/** "<1m", "5m", "3h", "2d". */
export function compactAge(time: TimeInput, now?: number): string {
  const age = ageParts(time, now);
  if (age === null) return UNKNOWN;
  return age === "now" ? "<1m" : `${age.n}${age.unit}`;
}

/**
 * "42s", "3m 7s", "1h 2m". Missing or zero ends read "—", and so does an end before its
 * start: a negative build time is a clock or data fault, not a duration worth printing.
 */
export function buildDuration(start: TimeInput | null | undefined, end: TimeInput | null | undefined): string {
  if (!start || !end) return UNKNOWN;
  const from = toMillis(start);
  const to = toMillis(end);
  if (!Number.isFinite(from) || !Number.isFinite(to) || from === 0 || to === 0 || to < from) return UNKNOWN;
  return durationText(to - from);
}

/**
 * A span of milliseconds in the build-duration form: "42s", "3m 7s", "1h 2m". Past the first
 * minute the span is taken to the whole second before it is split, so 119.6 s reads "2m 0s",
 * never "1m 60s", and a span that rounds to the hour reads "1h 0m".
 */
export function durationText(ms: number): string {
  const seconds = ms / 1000;
  if (seconds < MINUTE) return `${Math.round(seconds)}s`;
  const whole = Math.round(seconds);
  if (whole < HOUR) return `${Math.floor(whole / MINUTE)}m ${whole % MINUTE}s`;
  return `${Math.floor(whole / HOUR)}h ${Math.floor((whole % HOUR) / MINUTE)}m`;
}

/** Cuts a text to n characters and marks the cut with "…". */
export function clip(text: string, n: number): string {
  const chars = Array.from(text);
  return chars.length > n ? `${chars.slice(0, n).join("")}…` : text;
}

/**
 * A date formatter made once, on first use. `Date.prototype.toLocale…String` builds a new one on
 * every call, a quarter of a millisecond each in the web view: too much for a table of a
 * thousand rows, or for a redraw a minute. A date that cannot be read shows a dash.
 */
export function dateFormatter(locale: string | undefined, options?: Intl.DateTimeFormatOptions): (date: Date) => string {
  let format: Intl.DateTimeFormat | undefined;
  // The formatter throws on an invalid date, where the one-off form wrote "Invalid Date".
  return (date) => (Number.isNaN(date.getTime()) ? UNKNOWN : (format ??= new Intl.DateTimeFormat(locale, options)).format(date));
}

const timeOfDay = dateFormatter("es-ES", { hour: "2-digit", minute: "2-digit", second: "2-digit", hourCycle: "h23" });
const dayAndTime = dateFormatter("es-ES", { day: "numeric", month: "short", hour: "2-digit", minute: "2-digit", hourCycle: "h23" });

/**
 * When an event or alert happened, as a list of them shows it: today's by the time of day
 * ("14:05:09"), any other day's with its date ("3 ene, 14:05"), so yesterday's 14:05 is not read
 * as today's. The day is the user's local one.
 */
export function momentText(time: TimeInput, now: number): string {
  const then = new Date(toMillis(time));
  return isToday(then.getTime(), now) ? timeOfDay(then) : dayAndTime(then);
}
