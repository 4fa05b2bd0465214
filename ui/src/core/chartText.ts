/**
 * Charts read aloud. A bar chart or a line has no text a screen reader can give; these
 * sentences state its figures instead, for its `role="img"` label.
 */

/** What a bar chart counts, then each bar's mark and count, oldest first. */
export function barsText(what: string, marks: readonly string[], counts: readonly number[]): string {
  return `${what}: ${counts.map((count, i) => `${marks[i]} ${count}`).join(", ")}`;
}

/** Marks of daily bars, oldest first, the last being today. */
export function dayMarks(days: number): string[] {
  return Array.from({ length: days }, (_, i) => {
    const ago = days - 1 - i;
    return ago === 0 ? "hoy" : ago === 1 ? "ayer" : `hace ${ago} días`;
  });
}

/** Marks of hourly bars, oldest first, the last being the current hour; the first holds all older. */
export function hourMarks(hours: number): string[] {
  return Array.from({ length: hours }, (_, i) => {
    const ago = hours - 1 - i;
    if (ago === 0) return "última hora";
    return i === 0 ? `hace ${ago} h o más` : `hace ${ago} h`;
  });
}

/** A series of measures in ms: how many, the lowest, the highest and the last. */
export function msSeriesText(what: string, values: readonly number[]): string {
  if (values.length === 0) return `${what}: sin medidas`;
  const ms = (value: number) => `${Math.round(value)} ms`;
  return `${what}, ${values.length} medidas: mínima ${ms(Math.min(...values))}, máxima ${ms(Math.max(...values))}, última ${ms(values[values.length - 1])}`;
}
