import type { VaultError } from "../../core/tokens";
import type { KeychainProblem } from "./tokenTests";

/** Why the keychain refused, in the user's words; an unexpected failure shows its own text. */
export function keychainReason(error: VaultError): string {
  switch (error.kind) {
    case "no_service":
      return "no hay servicio de llavero en esta sesión";
    case "locked":
      return "el llavero está bloqueado o se canceló el desbloqueo";
    case "no_entry":
    case "other":
      return error.message;
  }
}

export function keychainProblemText({ action, error }: KeychainProblem): string {
  const what = action === "save" ? "No se pudo guardar en el llavero" : "No se pudo borrar del llavero";
  return `${what}: ${keychainReason(error)}`;
}

export const LOCKED_LINE = "El llavero está bloqueado —";
export const UNLOCK_LABEL = "Desbloquear";
