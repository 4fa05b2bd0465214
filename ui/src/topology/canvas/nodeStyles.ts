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
  healthy: { pill: "HEALTHY", color: "#4ae176", text: "#4ae176", pillBackground: "rgba(74,225,118,0.1)", selectedBorder: "#4ae176", glow: "rgba(74,225,118,0.3)" },
  degraded: { pill: "DEGRADED", color: "#f59e0b", text: "#f59e0b", pillBackground: "rgba(245,158,11,0.1)", selectedBorder: "#f59e0b", glow: "rgba(245,158,11,0.25)" },
  unhealthy: { pill: "UNHEALTHY", color: "#ffb4ab", text: "#ffb4ab", pillBackground: "rgba(255,180,171,0.1)", selectedBorder: "#ffb4ab", glow: "rgba(255,180,171,0.3)" },
  unknown: { pill: "UNKNOWN", color: "#475569", text: "#909097", pillBackground: "rgba(71,85,105,0.18)", selectedBorder: "#475569", glow: "transparent" },
};

/** Any health the card does not know is drawn as "unknown". */
export function healthStyle(health: string): HealthStyle {
  return Object.hasOwn(LOOKS, health) ? LOOKS[health as Health] : LOOKS.unknown;
}

/** Latency colour of cards: slow in amber, middling muted, fast in green. */
export function latencyColor(latencyMs: number): string {
  if (latencyMs > 500) return "#f59e0b";
  if (latencyMs > 200) return "#c6c6cd";
  return "#4ae176";
}

/** The type as cards show it: capitals, its first underscore as a blank. */
export function typeCaption(resourceType: string): string {
  return resourceType.replace("_", " ").toUpperCase();
}
