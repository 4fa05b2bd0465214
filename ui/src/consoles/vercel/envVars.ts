import type { VercelEnvVar } from "../../providers/vercel/client";

export const MASK = "••••••••••••••••";

export type EnvTypeIcon = "key" | "lock" | "eye-off";

/** How a variable's type reads, in the Env Vars table and the project detail alike. */
export interface EnvTypeLook {
  label: string;
  color: string;
  icon: EnvTypeIcon;
  /** The value stays behind bullets until the user asks for it. */
  masked: boolean;
  /** The provider hands the value back, so revealing it shows something. */
  revealable: boolean;
}

const PLAIN: EnvTypeLook = { label: "PLAIN", color: "var(--text-faint)", icon: "key", masked: false, revealable: true };

const LOOKS: Record<string, EnvTypeLook> = {
  plain: PLAIN,
  encrypted: { label: "ENCRYPTED", color: "var(--warn)", icon: "eye-off", masked: true, revealable: true },
  secret: { label: "SECRET", color: "var(--danger)", icon: "lock", masked: true, revealable: true },
  // Vercel never returns a sensitive value, once stored: there is nothing to reveal.
  sensitive: { label: "SENSITIVE", color: "var(--danger)", icon: "lock", masked: true, revealable: false },
  system: { label: "SYSTEM", color: "var(--text-faint)", icon: "key", masked: true, revealable: true },
};

/** Every type but "plain" keeps its value out of sight, a type this app does not know too. */
export function envTypeLook(type: string): EnvTypeLook {
  return Object.hasOwn(LOOKS, type) ? LOOKS[type] : { ...PLAIN, label: type.toUpperCase(), masked: true };
}

export const SENSITIVE_NOTE = "Vercel never returns a sensitive value";

/** The value as the table shows it: masked types behind bullets until revealed, when they can be. */
export function shownValue(variable: Pick<VercelEnvVar, "type" | "value">, revealed: boolean): string {
  const look = envTypeLook(variable.type);
  return !look.masked || (revealed && look.revealable) ? variable.value : MASK;
}

/** Only a masked value the provider hands back gets a show toggle. */
export function hasRevealToggle(type: string): boolean {
  const look = envTypeLook(type);
  return look.masked && look.revealable;
}

export interface TargetChip {
  label: string;
  color: string;
}

export function targetChip(target: string): TargetChip {
  if (target === "production") return { label: "Prod", color: "var(--ok)" };
  if (target === "preview") return { label: "Prev", color: "var(--warn)" };
  return { label: "Dev", color: "var(--accent)" };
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
