import type { ProviderId } from "../../core/providers";
import type { HealthResult } from "./connectionTest";

export interface FooterLine {
  text: string;
  /** Red dot when anything needs attention. */
  issues: number;
  pulsing: boolean;
}

export function footerLine(
  running: boolean,
  tokens: Readonly<Record<ProviderId, string>>,
  results: Partial<Record<ProviderId, HealthResult>>,
): FooterLine {
  const rows = Object.keys(tokens) as ProviderId[];
  const configured = rows.filter((key) => tokens[key] !== "").length;
  const outcomes = Object.values(results);
  const issues =
    outcomes.length > 0
      ? outcomes.filter((result) => result === "error").length
      : configured < rows.length
        ? 1
        : 0;
  const text = running
    ? "Testing all integrations..."
    : issues > 0
      ? `${issues} Integration${issues > 1 ? "s" : ""} with issues`
      : configured > 0
        ? "All integrations healthy"
        : "No integrations configured";
  return { text, issues, pulsing: running };
}
