import { describe, expect, it } from "vitest";
import { mapOfProviders } from "../../core/providers";
import type { HealthResult } from "./connectionTest";
import { footerLine } from "./footerLine";
import { initialTestState, mainButtonDisabled, mainButtonLabel, type MainButtonInput } from "./tokenCardState";

describe("main button", () => {
  const base: MainButtonInput = { testState: "idle", saving: false, input: "", storedToken: "" };
  it.each<[Partial<MainButtonInput>, string, boolean]>([
    [{}, "Probar conexión", true],
    [{ input: "   " }, "Guardar y probar", true],
    [{ input: "tok" }, "Guardar y probar", false],
    [{ input: "tok", storedToken: "tok", testState: "ok" }, "Probar conexión", false],
    [{ input: "tok2", storedToken: "tok" }, "Guardar y probar", false],
    [{ input: "tok", testState: "testing" }, "Probando...", true],
    [{ input: "tok", testState: "ok", saving: true }, "Guardando...", true],
    [{ input: "tok", testState: "error" }, "Reintentar conexión", false],
  ])("%j reads %j (disabled: %s)", (state, label, disabled) => {
    expect(mainButtonLabel({ ...base, ...state })).toBe(label);
    expect(mainButtonDisabled({ ...base, ...state })).toBe(disabled);
  });
});

it.each([
  ["ok", "tok", "ok"],
  ["error", "tok", "error"],
  ["ok", "", "idle"],
  ["error", "", "idle"],
] as const)("a card with status %s and token %j opens %s", (status, token, state) => {
  expect(initialTestState(status, token)).toBe(state);
});

describe("footer line", () => {
  const none = mapOfProviders("");
  const some = { ...none, vercel: "a", render: "b", resend: "c" };
  const all = mapOfProviders("t");
  it.each([
    ["running", true, some, {}, "Testing all integrations...", 2],
    ["two unconfigured before a test", false, some, {}, "2 Integrations with issues: Koyeb, GitHub", 2],
    ["one unconfigured before a test", false, { ...all, github: "" }, {}, "1 Integration with issues: GitHub", 1],
    [
      "two failing after a test",
      false,
      some,
      { vercel: "error", render: "error", resend: "ok", koyeb: "idle", github: "idle" },
      "2 Integrations with issues: Vercel, Render",
      2,
    ],
    ["all configured, no test", false, all, {}, "All integrations healthy", 0],
    ["partly configured, all passed", false, some, { vercel: "ok", render: "ok", resend: "ok" }, "All integrations healthy", 0],
    ["nothing configured, tested", false, none, mapOfProviders<HealthResult>("idle"), "No integrations configured", 0],
  ] as const)("%s", (_label, running, tokens, results: Partial<Record<string, HealthResult>>, text, issues) => {
    expect(footerLine(running, tokens, results)).toEqual({ text, issues, pulsing: running });
  });
});
