import type { VercelEnvVar } from "../../providers/vercelClient";

export const MASK = "••••••••••••••••";

/** Plain variables are shown as they are; every other kind stays masked until revealed. */
export function shownValue(variable: Pick<VercelEnvVar, "type" | "value">, revealed: boolean): string {
  return variable.type === "plain" || revealed ? variable.value : MASK;
}

export function hasRevealToggle(type: string): boolean {
  return type !== "plain";
}

export function typeColor(type: string): string {
  if (type === "secret") return "#f87171";
  if (type === "encrypted") return "#f59e0b";
  return "#909097";
}

/** The short type tag of the project detail's list. */
export function typeTag(type: string): string {
  if (type === "encrypted") return "enc";
  if (type === "secret") return "sec";
  return "plain";
}

export interface TargetChip {
  label: string;
  color: string;
}

export function targetChip(target: string): TargetChip {
  if (target === "production") return { label: "Prod", color: "#4ae176" };
  if (target === "preview") return { label: "Prev", color: "#f59e0b" };
  return { label: "Dev", color: "#818cf8" };
}

/** The project detail's one-letter target tags. */
export function targetLetter(target: string): string {
  if (target === "production") return "P";
  if (target === "preview") return "Pr";
  return "D";
}

export const ENV_TARGETS = [
  ["production", "Production"],
  ["preview", "Preview"],
  ["development", "Development"],
] as const;
