import { PROVIDER_BY_ID, type ProviderId } from "../../core/providers";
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
  const configured = rows.filter((key) => tokens[key] !== "");
  const tested = Object.keys(results).length > 0;
  // After a test, the ones that failed it; before any, the ones without a token.
  const troubled = tested ? rows.filter((key) => results[key] === "error") : rows.filter((key) => tokens[key] === "");
  const issues = troubled.length;
  const names = troubled.map((key) => PROVIDER_BY_ID[key].label).join(", ");
  const text = running
    ? "Testing all integrations..."
    : issues > 0
      ? `${issues} Integration${issues > 1 ? "s" : ""} with issues: ${names}`
      : configured.length > 0
        ? "All integrations healthy"
        : "No integrations configured";
  return { text, issues, pulsing: running };
}
