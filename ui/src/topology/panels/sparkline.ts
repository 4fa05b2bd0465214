/**
 * Points of a sparkline in a w × h box: the lowest value 1 above the bottom, the highest 1 below
 * the top, spread evenly across; none for fewer than two values.
 */
export function sparklinePoints(values: readonly number[], width: number, height: number): string {
  if (values.length < 2) return "";
  const min = Math.min(...values);
  const range = Math.max(...values) - min || 1;
  return values
    .map((value, i) => {
      const x = (i * width) / (values.length - 1);
      const y = height - ((value - min) / range) * (height - 2) - 1;
      return `${x},${y}`;
    })
    .join(" ");
}
