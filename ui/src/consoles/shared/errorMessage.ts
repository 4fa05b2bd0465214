import { errorText } from "../../bridge/invoke";
import { PROVIDER_BY_ID, type ProviderId } from "../../core/providers";

/** Providers whose consoles show the error panel; GitHub's console never does. */
export type PanelProvider = Exclude<ProviderId, "github">;

/** Where each provider keeps the token the panel asks the user to check. */
const HINTS: Record<PanelProvider, string> = {
  vercel: "Verifica el token en Account Settings → Tokens. Necesita permisos de lectura.",
  render: "Verifica el API key en Account Settings → API Keys.",
  resend: "Verifica el API key en el dashboard → API Keys.",
  koyeb: "Verifica el API token en Settings → API.",
};

export const RATE_LIMIT_TEXT = "Rate limit alcanzado. Espera unos minutos.";
export const NETWORK_ERROR_TEXT = "Error de red.";

export function errorPanelTitle(provider: PanelProvider): string {
  return `No se pudo conectar con ${PROVIDER_BY_ID[provider].label}`;
}

/** The error's own text, whatever shape it came in; "" when it carries none. */
function messageOf(error: unknown): string {
  if (error === null || error === undefined) return "";
  // The bridge rejects with plain strings, the clients with Error objects.
  if (typeof error === "string" || error instanceof Error) return errorText(error);
  if (typeof error === "object" && "message" in error && typeof error.message === "string") return error.message;
  return "";
}

/**
 * The panel's message line. The clients put the HTTP status into their texts, so a plain
 * substring test finds it whether the error is an Error or a string from the bridge.
 */
export function errorPanelMessage(provider: PanelProvider, error: unknown): string {
  const message = messageOf(error);
  if (message.includes("401") || message.includes("403")) return HINTS[provider];
  if (message.includes("429")) return RATE_LIMIT_TEXT;
  return message === "" ? NETWORK_ERROR_TEXT : message;
}
