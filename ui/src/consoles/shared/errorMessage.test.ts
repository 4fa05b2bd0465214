import { describe, expect, it } from "vitest";
import { errorPanelMessage, errorPanelTitle, NETWORK_ERROR_TEXT, RATE_LIMIT_TEXT } from "./errorMessage";

const VERCEL_HINT = "Verifica el token en Account Settings → Tokens. Necesita permisos de lectura.";

describe("the error panel's message line", () => {
  it.each([
    ["a 401 Error", new Error("Vercel 401: Unauthorized"), VERCEL_HINT],
    ["a 403 with the provider's body", new Error('Vercel 403: Forbidden — {"error":{"code":"forbidden"}}'), VERCEL_HINT],
    ["a bridge rejection as a plain string", "Vercel 403: Forbidden", VERCEL_HINT],
    ["a 429", new Error("Vercel 429: Too Many Requests"), RATE_LIMIT_TEXT],
    ["a 429 string from the bridge", "Vercel 429: Too Many Requests", RATE_LIMIT_TEXT],
    ["the hint wins over 429 in one text", "Vercel 401: 429 tries", VERCEL_HINT],
    ["any other message as it is", new Error("Vercel 500: Internal Server Error"), "Vercel 500: Internal Server Error"],
    ["a refused origin from the bridge", "url not allowed on the configured scope: x", "url not allowed on the configured scope: x"],
    ["an Error without message", new Error(""), NETWORK_ERROR_TEXT],
    ["an empty string", "", NETWORK_ERROR_TEXT],
    ["no error at all", null, NETWORK_ERROR_TEXT],
    ["an object with a message", { message: "Vercel 403: Forbidden" }, VERCEL_HINT],
    ["an object without one", { status: 401 }, NETWORK_ERROR_TEXT],
  ])("%s", (_, error, expected) => {
    expect(errorPanelMessage("vercel", error)).toBe(expected);
  });

  it("gives each provider its own title and hint", () => {
    expect(errorPanelTitle("koyeb")).toBe("No se pudo conectar con Koyeb");
    expect(errorPanelMessage("render", "Render 401: Unauthorized")).toBe("Verifica el API key en Account Settings → API Keys.");
    expect(errorPanelMessage("resend", "Resend 403")).toBe("Verifica el API key en el dashboard → API Keys.");
    expect(errorPanelMessage("koyeb", "Koyeb 401")).toBe("Verifica el API token en Settings → API.");
  });
});
