import { classifyLatency, type Health, type StatusRange } from "../model";

/** The peer certificate of an https check, as the host read it. */
export interface TlsFacts {
  /** ISO 8601, UTC. */
  notValidAfter: string;
  issuer: string;
  /** Whole days until expiry, rounded down; negative once expired. */
  daysLeft: number;
}

export type TlsErrorKind = "expired" | "unknown-issuer" | "name-mismatch" | "invalid";
export type AssertionVerdict = "match" | "no-match" | "not-json" | "too-large";
export type NetErrorKind = "refused" | "timeout" | "unreachable" | "not-found" | "mismatch";

/** What one check of a node found: an HTTP probe, a TCP connect or a DNS lookup. */
export interface CheckResult {
  /** −1 when the target gave no answer within the limit. */
  latencyMs: number;
  /** The answer's status, when the transport tells it. */
  status: number | null;
  tls?: TlsFacts;
  tlsError?: TlsErrorKind;
  assertion?: AssertionVerdict;
  netError?: NetErrorKind;
  /** A DNS check's answer. */
  addresses?: readonly string[];
}

export interface Verdict {
  health: Health;
  /** Why the node is not healthy, in the user's words; null when healthy or nothing is known. */
  reason: string | null;
}

/** A certificate this close to expiry makes the node "degraded". */
export const CERTIFICATE_LEAD_DAYS = 14;

export const TLS_ERROR_TEXTS: Readonly<Record<TlsErrorKind, string>> = {
  expired: "Certificado caducado",
  "unknown-issuer": "Emisor desconocido",
  "name-mismatch": "El nombre no coincide",
  invalid: "Certificado no válido",
};

const ASSERTION_TEXTS: Readonly<Record<Exclude<AssertionVerdict, "match">, string>> = {
  "no-match": "La respuesta no cumple la comprobación de contenido",
  "not-json": "La respuesta no es JSON",
  "too-large": "La respuesta supera 64 KiB sin cumplir la comprobación",
};

const NET_ERROR_TEXTS: Readonly<Record<NetErrorKind, string>> = {
  refused: "Conexión rechazada",
  timeout: "Sin respuesta a tiempo",
  unreachable: "Destino inalcanzable",
  "not-found": "El nombre no existe",
  mismatch: "El nombre no resuelve a la dirección esperada",
};

const isRange = (value: unknown): value is StatusRange => {
  const { min, max } = (value ?? {}) as { min?: unknown; max?: unknown };
  return typeof min === "number" && typeof max === "number" && Number.isFinite(min) && Number.isFinite(max) && min <= max;
};

const RANK: Readonly<Record<Health, number>> = { unknown: 0, healthy: 1, degraded: 2, unhealthy: 3 };

/** The worst of the findings; the first reason of that rank tells why. */
function worst(findings: readonly Verdict[]): Verdict {
  return findings.reduce((bad, next) => (RANK[next.health] > RANK[bad.health] ? next : bad), { health: "unknown", reason: null });
}

export function daysText(days: number): string {
  return days === 1 ? "1 día" : `${days} días`;
}

function certificateFinding(result: CheckResult): Verdict | null {
  if (result.tlsError) return { health: "unhealthy", reason: TLS_ERROR_TEXTS[result.tlsError] };
  const days = result.tls?.daysLeft;
  if (days === undefined) return null;
  if (days < 0) return { health: "unhealthy", reason: TLS_ERROR_TEXTS.expired };
  if (days <= CERTIFICATE_LEAD_DAYS) return { health: "degraded", reason: `El certificado caduca en ${daysText(days)}` };
  return null;
}

function answerFinding(result: CheckResult, expectation: unknown): Verdict {
  if (result.netError) return { health: "unhealthy", reason: NET_ERROR_TEXTS[result.netError] };
  if (result.latencyMs < 0) return { health: "unhealthy", reason: "Sin respuesta" };
  const { status } = result;
  if (isRange(expectation) && status !== null && (status < expectation.min || status > expectation.max)) {
    return { health: "unhealthy", reason: `Estado ${status} fuera de ${expectation.min}–${expectation.max}` };
  }
  if (result.assertion && result.assertion !== "match") return { health: "unhealthy", reason: ASSERTION_TEXTS[result.assertion] };
  const health = classifyLatency(result.latencyMs);
  return { health, reason: health === "healthy" ? null : `Latencia de ${result.latencyMs} ms` };
}

/**
 * A node's health from one check: its answer (reached, status, content, latency) and, for https,
 * its certificate. A TLS failure is told by its kind, never as a bare unreachable endpoint.
 */
export function checkVerdict(result: CheckResult, expectation?: StatusRange): Verdict {
  const certificate = certificateFinding(result);
  if (result.tlsError && certificate) return certificate;
  return worst([answerFinding(result, expectation), ...(certificate ? [certificate] : [])]);
}
