/**
 * `color` at `percent` % over whatever is behind it: the faint fills and borders of a tone. Takes
 * a theme variable (`var(--ok)`) as well as a literal, which a hex alpha suffix could not.
 */
export function tint(color: string, percent: number): string {
  return `color-mix(in srgb, ${color} ${percent}%, transparent)`;
}
