/** One line of a service's logs as every provider's logs panel shows it. */
export interface LogLine {
  id: string;
  /** ISO time the provider gives. */
  at: string;
  level: string;
  text: string;
}

/** What the panel asks a provider for: a level ("" for all), a text ("" for all), how many lines. */
export interface LogFilter {
  level: string;
  text: string;
  wanted: number;
}

/** The panel shows the newest 500 lines, and 500 more each time the user asks for more. */
export const LOG_STEP = 500;

/**
 * The lines as shown: of the chosen level (a provider may not filter by level itself), oldest
 * first so that the newest line is the last one, as a terminal prints them.
 */
export function shownLines<T extends LogLine>(newestFirst: readonly T[], level: string): T[] {
  return newestFirst.filter((line) => level === "" || line.level === level).reverse();
}

const clock = new Intl.DateTimeFormat(undefined, { hour: "2-digit", minute: "2-digit", second: "2-digit", hour12: false });

/** A line's time of day, or its raw text where no date reads from it. */
export function lineTime(at: string): string {
  const ms = Date.parse(at);
  return Number.isNaN(ms) ? at : clock.format(ms);
}
