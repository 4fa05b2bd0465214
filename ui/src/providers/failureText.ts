// What a failure reads as wherever a view tells it: the consoles' error panel and stale-data
// notice, and the dashboard's cards and feed, which say the same reason in less room.
import { PROVIDER_BY_ID, type ProviderId } from "../core/providers";
import { failureOf, type Failure } from "./failure";
import { descriptorOf } from "./table";

/** Every provider's views show the error panel. */
export type PanelProvider = ProviderId;

export const RATE_LIMIT_TEXT = "Rate limit alcanzado. Espera unos minutos.";
export const NETWORK_ERROR_TEXT = "Error de red.";

export function errorPanelTitle(provider: PanelProvider): string {
  return `No se pudo conectar con ${PROVIDER_BY_ID[provider].label}`;
}

const clock = (at: number) => new Date(at).toLocaleTimeString("es", { hour: "2-digit", minute: "2-digit" });

/** The reason a failure gives, in one line: what the provider answered, or that it did not. */
export function failureReason(provider: PanelProvider, failure: Failure, now = Date.now()): string {
  const label = PROVIDER_BY_ID[provider].label;
  switch (failure.kind) {
    case "refused":
      return descriptorOf(provider).tokenHint;
    case "rate-limited":
      return failure.retryAt !== null && failure.retryAt > now
        ? `Rate limit alcanzado. Se reintentará a las ${clock(failure.retryAt)}.`
        : RATE_LIMIT_TEXT;
    case "status":
      return `${label} respondió con el error ${failure.status}.`;
    case "malformed":
      return `${label} devolvió una respuesta que no se pudo leer.`;
    case "network":
      return failure.text === "" ? NETWORK_ERROR_TEXT : `${NETWORK_ERROR_TEXT} ${failure.text}`;
    case "cancelled":
      return "";
  }
}

/** The panel's message line for a query's error. */
export function errorPanelMessage(provider: PanelProvider, error: unknown, now = Date.now()): string {
  return failureReason(provider, failureOf(error), now);
}
