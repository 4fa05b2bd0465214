import type { Health } from "../model";

export interface HealthStyle {
  pill: string;
  /** The health's mark: dot, handles, frame, sparkline. */
  color: string;
  /** Words and icon; the idle mark is too dark to read as text. */
  text: string;
  pillBackground: string;
  selectedBorder: string;
  glow: string;
}

const LOOKS: Record<Health, HealthStyle> = {
  healthy: { pill: "HEALTHY", color: "var(--ok)", text: "var(--ok)", pillBackground: "rgba(74,225,118,0.1)", selectedBorder: "var(--ok)", glow: "rgba(74,225,118,0.3)" },
  degraded: { pill: "DEGRADED", color: "var(--warn)", text: "var(--warn)", pillBackground: "rgba(245,158,11,0.1)", selectedBorder: "var(--warn)", glow: "rgba(245,158,11,0.25)" },
  unhealthy: { pill: "UNHEALTHY", color: "var(--error)", text: "var(--error)", pillBackground: "rgba(255,180,171,0.1)", selectedBorder: "var(--error)", glow: "rgba(255,180,171,0.3)" },
  unknown: { pill: "UNKNOWN", color: "var(--idle)", text: "var(--text-faint)", pillBackground: "rgba(71,85,105,0.18)", selectedBorder: "var(--idle)", glow: "transparent" },
};

/** Any health the card does not know is drawn as "unknown". */
export function healthStyle(health: string): HealthStyle {
  return Object.hasOwn(LOOKS, health) ? LOOKS[health as Health] : LOOKS.unknown;
}

/** Latency colour of cards: slow in amber, middling muted, fast in green. */
export function latencyColor(latencyMs: number): string {
  if (latencyMs > 500) return "var(--warn)";
  if (latencyMs > 200) return "var(--text-muted)";
  return "var(--ok)";
}

/** The type as cards show it: capitals, its first underscore as a blank. */
export function typeCaption(resourceType: string): string {
  return resourceType.replace("_", " ").toUpperCase();
}
