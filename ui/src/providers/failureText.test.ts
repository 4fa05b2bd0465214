import { describe, expect, it } from "vitest";
import { ProviderError, type Failure } from "./failure";
import { errorPanelMessage, errorPanelTitle, NETWORK_ERROR_TEXT, RATE_LIMIT_TEXT } from "./failureText";

const VERCEL_HINT = "Verifica el token en Account Settings → Tokens. Necesita permisos de lectura.";
const NOW = Date.parse("2027-01-03T12:00:00Z");
const vercel = (failure: Failure) => new ProviderError("vercel", failure, "Vercel error");
const clock = (at: number) => new Date(at).toLocaleTimeString("es", { hour: "2-digit", minute: "2-digit" });

describe("the error panel's message line", () => {
  it.each([
    ["a refused token", vercel({ kind: "refused", status: 403 }), VERCEL_HINT],
    ["a limit without a reset", vercel({ kind: "rate-limited", retryAt: null }), RATE_LIMIT_TEXT],
    ["a limit whose reset has passed", vercel({ kind: "rate-limited", retryAt: NOW - 1 }), RATE_LIMIT_TEXT],
    ["a limit with its reset", vercel({ kind: "rate-limited", retryAt: NOW + 90_000 }), `Rate limit alcanzado. Se reintentará a las ${clock(NOW + 90_000)}.`],
    ["another status", vercel({ kind: "status", status: 500 }), "Vercel respondió con el error 500."],
    ["a body that is not the documented one", vercel({ kind: "malformed" }), "Vercel devolvió una respuesta que no se pudo leer."],
    ["a transport rejection from the bridge", "error sending request: Connection refused", `${NETWORK_ERROR_TEXT} error sending request: Connection refused`],
    ["an Error without message", new Error(""), NETWORK_ERROR_TEXT],
    ["no error at all", null, NETWORK_ERROR_TEXT],
    // The text of an error is never read for a status: only the typed failure says what happened.
    ["a plain text that names a status", "Vercel 401: Unauthorized", `${NETWORK_ERROR_TEXT} Vercel 401: Unauthorized`],
  ])("%s", (_, error, expected) => {
    expect(errorPanelMessage("vercel", error, NOW)).toBe(expected);
  });

  it("gives each provider its own title and hint", () => {
    const refused: Failure = { kind: "refused", status: 401 };
    expect(errorPanelTitle("koyeb")).toBe("No se pudo conectar con Koyeb");
    expect(errorPanelMessage("render", new ProviderError("render", refused, ""))).toBe("Verifica el API key en Account Settings → API Keys.");
    expect(errorPanelMessage("resend", new ProviderError("resend", refused, ""))).toBe("Verifica el API key en el dashboard → API Keys.");
    expect(errorPanelMessage("koyeb", new ProviderError("koyeb", refused, ""))).toBe("Verifica el API token en Settings → API.");
  });
});

describe("a message whose words look like another failure", () => {
  // Provider texts carry ids and request numbers; a status or a limit is read from the failure alone.
  it.each([
    ["vercel", { kind: "status", status: 500 }, "Vercel 500: Internal Server Error — dpl_4012x failed", "Vercel respondió con el error 500."],
    ["render", { kind: "status", status: 502 }, "Render API error: 502 (request 4290)", "Render respondió con el error 502."],
  ] as const)("%s: %j reading %s", (provider, failure, message, expected) => {
    expect(errorPanelMessage(provider, new ProviderError(provider, failure, message), NOW)).toBe(expected);
  });
});
