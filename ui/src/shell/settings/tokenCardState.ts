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

export interface StatusLook {
  dot: string;
  line: string;
  lineColor: string;
}

/** How a provider tile reads its service status. */
export const TILE_LOOKS: Record<ServiceStatus, StatusLook> = {
  ok: { dot: "#4ae176", line: "Connected", lineColor: "#94a3b8" },
  error: { dot: "#ffb4ab", line: "Auth Failed", lineColor: "#ffb4ab" },
  idle: { dot: "#45464d", line: "Not Configured", lineColor: "#64748b" },
};
