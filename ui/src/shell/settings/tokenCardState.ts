import type { ServiceStatus } from "../../core/appStore";

export type TestState = "idle" | "testing" | "ok" | "error";

/** A provider whose last test failed opens in "error"; one without a token always opens idle. */
export function initialTestState(status: ServiceStatus, storedToken: string): TestState {
  return storedToken !== "" ? status : "idle";
}

export interface MainButtonInput {
  testState: TestState;
  saving: boolean;
  input: string;
  storedToken: string;
}

export function isBusy({ testState, saving }: Pick<MainButtonInput, "testState" | "saving">): boolean {
  return testState === "testing" || saving;
}

export function mainButtonLabel({ testState, saving, input, storedToken }: MainButtonInput): string {
  if (saving) return "Guardando...";
  if (testState === "testing") return "Probando...";
  if (testState === "error") return "Reintentar conexión";
  if (input !== "" && input !== storedToken) return "Guardar y probar";
  return "Probar conexión";
}

export function mainButtonDisabled(state: MainButtonInput): boolean {
  return isBusy(state) || state.input.trim() === "";
}

export const ERROR_SUFFIX = ". Verifica que el token no haya expirado y tenga los scopes necesarios.";
