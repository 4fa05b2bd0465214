import { errorText } from "../bridge/invoke";
import type { ProviderId } from "../core/providers";

/**
 * Why a provider request failed, as views need to tell it:
 * - `refused`: the provider refused the token or its rights (401, 403 without a limit);
 * - `rate-limited`: the provider asks to wait; `retryAt` (epoch ms) when it said how long;
 * - `status`: any other answer that is not a success;
 * - `malformed`: a success whose body is not the document the provider documents;
 * - `network`: no answer at all (connection, TLS, time-out); `text` is the transport's own;
 * - `cancelled`: the request was given up on purpose, nothing to show.
 */
export type Failure =
  | { kind: "refused"; status: number }
  | { kind: "rate-limited"; retryAt: number | null }
  | { kind: "status"; status: number }
  | { kind: "malformed" }
  | { kind: "network"; text: string }
  | { kind: "cancelled" };

/**
 * The error every provider client raises. Its message keeps the provider's name and the HTTP
 * status for people and logs; code reads `failure`, never the message.
 */
export class ProviderError extends Error {
  constructor(
    readonly provider: ProviderId,
    readonly failure: Failure,
    message: string,
  ) {
    super(message);
    this.name = "ProviderError";
  }
}

/** The transport's texts for a request given up on purpose (page side and host side). */
const CANCELLED_TEXTS = new Set(["Request cancelled", "Request canceled"]);

/** What went wrong, for any error a provider query or action can end with. */
export function failureOf(error: unknown): Failure {
  if (error instanceof ProviderError) return error.failure;
  if (error instanceof DOMException && error.name === "AbortError") return { kind: "cancelled" };
  const text = error === null || error === undefined ? "" : errorText(error);
  if (CANCELLED_TEXTS.has(text)) return { kind: "cancelled" };
  return { kind: "network", text };
}
