/**
 * "Today" is the user's calendar day: from local midnight to the next one. Every figure that says
 * "today" or "hoy" counts through here, so two views of the same list never disagree.
 */

/** Local midnight that begins the day `now` falls in. */
export function startOfLocalDay(now: number): number {
  const day = new Date(now);
  day.setHours(0, 0, 0, 0);
  return day.getTime();
}

/**
 * Whether `time` (epoch ms) falls on the local day of `now`. The next midnight is found on the
 * calendar, not 24 hours on: a day with a clock change is 23 or 25 hours long. An unreadable
 * time is on no day.
 */
export function isToday(time: number, now: number): boolean {
  const start = startOfLocalDay(now);
  const next = new Date(start);
  next.setDate(next.getDate() + 1);
  return time >= start && time < next.getTime();
}
