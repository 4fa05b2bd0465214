import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import { providerSetting } from "./providerSettings";
import { UNLOCK_LABEL } from "./keychainTexts";
import { TokenCard } from "./TokenCard";
import { resetTokenTests } from "./tokenTests";

const fetchMock = vi.hoisted(() => vi.fn<(url: string, options?: unknown) => Promise<HttpResponse>>());
vi.mock("../../providers/rateLimitedFetch", () => ({ rateLimitedFetch: fetchMock }));
const confirmDialog = vi.hoisted(() => vi.fn(async (_options: { title: string; confirmText?: string }) => ({ confirmed: true })));
vi.mock("../../dialogs/confirmDialog", () => ({ confirmDialog }));

const hostCalls: [string, Record<string, unknown>][] = [];
/** A token command's rejection as the host writes it. */
const vaultRejection = (kind: string, message: string) => JSON.stringify({ kind, message });
let hostAnswer: (cmd: string) => Promise<unknown> = async () => null;

beforeEach(() => {
  resetAppStore();
  resetTokenTests();
  fetchMock.mockReset();
  confirmDialog.mockClear();
  hostCalls.length = 0;
  hostAnswer = async () => null;
  Object.defineProperty(window, "__TORVANE__", {
    configurable: true,
    value: {
      invoke: (cmd: string, args: Record<string, unknown>) => {
        hostCalls.push([cmd, args]);
        return hostAnswer(cmd);
      },
    },
  });
});
afterEach(cleanup);

const tokenInput = () => screen.getByLabelText("Token de Vercel") as HTMLInputElement;
const mainButton = () => screen.getByRole("button", { name: /Probar conexión|Guardar y probar|Probando|Guardando|Reintentar/ });
const type = (text: string) => fireEvent.change(tokenInput(), { target: { value: text } });

function showVercel(stored = "", status: "idle" | "ok" | "error" = "idle") {
  useAppStore.getState().setToken("vercel", stored);
  useAppStore.getState().setServiceStatus("vercel", status);
  render(<TokenCard row={providerSetting("vercel")} />);
}

describe("token card", () => {
  it("tests a token with a trailing space and stores it exactly as typed", async () => {
    fetchMock.mockResolvedValue(fakeResponse(200, {}));
    showVercel();
    expect(screen.getByText("Not configured")).toBeTruthy();
    type("vcp_secret ");
    expect(mainButton().textContent).toBe("Guardar y probar");
    fireEvent.click(mainButton());
    await waitFor(() => expect(screen.getByText("Connected")).toBeTruthy());

    expect(fetchMock.mock.calls[0][1]).toEqual({ method: "GET", headers: { Authorization: "Bearer vcp_secret " } });
    expect(hostCalls).toEqual([["set_token", { service: "vercel", token: "vcp_secret " }]]);
    const state = useAppStore.getState();
    expect(state.tokens.vercel).toBe("vcp_secret ");
    expect(state.serviceStatus.vercel).toBe("ok");
    expect(mainButton().textContent).toBe("Probar conexión");
    expect(mainButton().className).toContain("token-card__main--ok");
  });

  it.each([
    ["a 401 with a message", fakeResponse(401, { message: "Invalid token" }), "Invalid token"],
    ["a 403 with an empty body", fakeResponse(403, ""), "HTTP 403"],
  ])("shows the provider's reason for %s and keeps the stored token", async (_label, response, reason) => {
    fetchMock.mockResolvedValue(response);
    showVercel("vcp_old", "ok");
    type("vcp_new");
    fireEvent.click(mainButton());
    await screen.findByText("Authentication Failed");
    expect(screen.getByRole("alert").textContent).toContain(
      `${reason}. Verifica que el token no haya expirado y tenga los scopes necesarios.`,
    );
    expect(screen.getByText("Connection Error")).toBeTruthy();
    expect(mainButton().textContent).toBe("Reintentar conexión");
    expect(tokenInput().parentElement!.className).toContain("token-field__box--error");
    expect(hostCalls).toEqual([]);
    expect(useAppStore.getState().tokens.vercel).toBe("vcp_old");
    expect(useAppStore.getState().serviceStatus.vercel).toBe("error");

    // Typing after a failure starts over.
    type("vcp_newer");
    expect(screen.queryByText("Authentication Failed")).toBeNull();
    expect(screen.getByText("Not configured")).toBeTruthy();
    expect(mainButton().textContent).toBe("Guardar y probar");
  });

  it.each([
    ["no keychain service", "no_service", "no hay servicio de llavero en esta sesión"],
    ["a locked keychain", "locked", "el llavero está bloqueado o se canceló el desbloqueo"],
    ["another keychain failure", "other", "Platform secure storage failure: boom"],
  ])("says the keychain refused an accepted token (%s) and keeps the typed one", async (_label, kind, reason) => {
    fetchMock.mockResolvedValue(fakeResponse(200, {}));
    hostAnswer = () => Promise.reject(vaultRejection(kind, "Platform secure storage failure: boom"));
    showVercel("vcp_old", "ok");
    type("vcp_new");
    fireEvent.click(mainButton());
    await screen.findByText(`No se pudo guardar en el llavero: ${reason}`);
    expect(screen.queryByText(/Sin conexión o token inválido/)).toBeNull();
    expect(screen.queryByText("Authentication Failed")).toBeNull();
    expect(tokenInput().value).toBe("vcp_new");
    expect(mainButton().textContent).toBe("Guardar y probar");
    expect(useAppStore.getState().tokens.vercel).toBe("vcp_old");
    expect(useAppStore.getState().serviceStatus.vercel).toBe("ok");
    expect(screen.queryByRole("button", { name: "Desbloquear" }) !== null).toBe(kind === "locked");
  });

  it("retries the unlock from a locked keychain's line and stores the token once it opens", async () => {
    fetchMock.mockResolvedValue(fakeResponse(200, {}));
    hostAnswer = () => Promise.reject(vaultRejection("locked", "Platform secure storage failure: the keychain is locked"));
    showVercel();
    type("vcp_x");
    fireEvent.click(mainButton());
    await screen.findByText(/El llavero está bloqueado —/);
    hostAnswer = async () => null;
    fireEvent.click(screen.getByRole("button", { name: "Desbloquear" }));
    await waitFor(() => expect(useAppStore.getState().tokens.vercel).toBe("vcp_x"));
    expect(hostCalls.filter(([cmd]) => cmd === "set_token")).toHaveLength(2);
    expect(screen.queryByText(/No se pudo guardar/)).toBeNull();
    expect(screen.getByText("Connected")).toBeTruthy();
  });

  it("disables the main button while testing and for blank input", async () => {
    let answer!: (response: HttpResponse) => void;
    fetchMock.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    showVercel();
    type("   ");
    expect((mainButton() as HTMLButtonElement).disabled).toBe(true);
    type("vcp_x");
    expect((mainButton() as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(mainButton());
    expect(mainButton().textContent).toBe("Probando...");
    expect((mainButton() as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("Testing...")).toBeTruthy();
    // Typing meanwhile does not unlock a second test.
    type("vcp_y");
    expect((mainButton() as HTMLButtonElement).disabled).toBe(true);
    await act(async () => answer(fakeResponse(401, {})));
    expect(mainButton().textContent).toBe("Reintentar conexión");
  });

  it("opens in the stored status: a failed provider shows the error without a message", () => {
    showVercel("vcp_old", "error");
    expect(screen.getByText("Connection Error")).toBeTruthy();
    expect(screen.queryByText("Authentication Failed")).toBeNull();
    expect(tokenInput().value).toBe("vcp_old");
    expect(mainButton().textContent).toBe("Reintentar conexión");
  });

  it.each([
    ["the keychain deletes it", async () => null],
    ["the keychain had no such entry", () => Promise.reject(vaultRejection("no_entry", "No matching entry found in secure storage"))],
  ])("deletes the stored token when %s", async (_label, answer) => {
    hostAnswer = answer;
    showVercel("vcp_old", "ok");
    const remove = screen.getByRole("button", { name: /Delete Configuration/ }) as HTMLButtonElement;
    expect(remove.disabled).toBe(false);
    fireEvent.click(remove);
    await waitFor(() => expect(useAppStore.getState().tokens.vercel).toBe(""));
    expect(confirmDialog.mock.calls.map(([options]) => [options.title, options.confirmText])).toEqual([["¿Eliminar la configuración de Vercel?", "Eliminar"]]);
    expect(hostCalls).toEqual([["delete_token", { service: "vercel" }]]);
    expect(useAppStore.getState().serviceStatus.vercel).toBe("idle");
    expect(tokenInput().value).toBe("");
    expect(remove.disabled).toBe(true);
    expect(screen.getByText("Not configured")).toBeTruthy();
  });

  it.each([
    ["unreachable", "no_service", "no hay servicio de llavero en esta sesión"],
    ["locked", "locked", "el llavero está bloqueado o se canceló el desbloqueo"],
  ])("keeps the token and the card when the keychain is %s at delete", async (_label, kind, reason) => {
    hostAnswer = () => Promise.reject(vaultRejection(kind, "Couldn't access platform secure storage: gone"));
    showVercel("vcp_old", "ok");
    fireEvent.click(screen.getByRole("button", { name: /Delete Configuration/ }));
    await screen.findByText(`No se pudo borrar del llavero: ${reason}`);
    expect(useAppStore.getState().tokens.vercel).toBe("vcp_old");
    expect(useAppStore.getState().serviceStatus.vercel).toBe("ok");
    expect(tokenInput().value).toBe("vcp_old");
    expect(screen.getByText("Connected")).toBeTruthy();
    expect((screen.getByRole("button", { name: /Delete Configuration/ }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("keeps the token, the keychain and the card when the question is answered no", async () => {
    confirmDialog.mockResolvedValueOnce({ confirmed: false });
    showVercel("vcp_old", "ok");
    fireEvent.click(screen.getByRole("button", { name: /Delete Configuration/ }));
    await act(async () => {});
    expect(confirmDialog).toHaveBeenCalledTimes(1);
    expect(hostCalls).toEqual([]);
    expect(useAppStore.getState().tokens.vercel).toBe("vcp_old");
    expect(tokenInput().value).toBe("vcp_old");
    expect(screen.getByText("Connected")).toBeTruthy();
  });

  it("retries a removal the locked keychain refused without asking again", async () => {
    hostAnswer = () => Promise.reject(vaultRejection("locked", "Couldn't access platform secure storage: locked"));
    showVercel("vcp_old", "ok");
    fireEvent.click(screen.getByRole("button", { name: /Delete Configuration/ }));
    const unlock = await screen.findByRole("button", { name: UNLOCK_LABEL });
    hostAnswer = async () => null;
    fireEvent.click(unlock);
    await waitFor(() => expect(useAppStore.getState().tokens.vercel).toBe(""));
    expect(confirmDialog).toHaveBeenCalledTimes(1);
    expect(hostCalls.map(([cmd]) => cmd)).toEqual(["delete_token", "delete_token"]);
  });

  it("resets the input without touching the store", () => {
    showVercel("vcp_old", "ok");
    fireEvent.click(screen.getByRole("button", { name: "Reset Token" }));
    expect(tokenInput().value).toBe("");
    expect(screen.getByText("Not configured")).toBeTruthy();
    expect(useAppStore.getState().tokens.vercel).toBe("vcp_old");
    expect(hostCalls).toEqual([]);
  });

  it("shows the GitHub login after a passing test and has no Workspace ID", async () => {
    fetchMock.mockResolvedValue(fakeResponse(200, { login: "octocat" }));
    render(<TokenCard row={providerSetting("github")} />);
    expect(screen.queryByText("Workspace ID")).toBeNull();
    fireEvent.change(screen.getByPlaceholderText(providerSetting("github").placeholder), {
      target: { value: "ghp_x" },
    });
    fireEvent.click(screen.getByRole("button", { name: "Guardar y probar" }));
    await screen.findByText("@octocat");
    expect(useAppStore.getState().githubUser).toBe("octocat");
  });
});

describe("token card against a test in flight", () => {
  function pendingFetch() {
    let answer!: (response: HttpResponse) => void;
    fetchMock.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    return (response: HttpResponse) => act(async () => answer(response));
  }

  it.each([
    ["Delete Configuration", ""],
    ["Reset Token", "vcp_old"],
  ])("never brings the token back after %s pressed during the test", async (button, storeAfter) => {
    const answer = pendingFetch();
    showVercel("vcp_old", "ok");
    type("vcp_new");
    fireEvent.click(mainButton());
    fireEvent.click(screen.getByRole("button", { name: new RegExp(button) }));
    await waitFor(() => expect(screen.getByText("Not configured")).toBeTruthy());
    await answer(fakeResponse(200, {}));
    await act(async () => {});

    expect(hostCalls.filter(([cmd]) => cmd === "set_token")).toEqual([]);
    expect(useAppStore.getState().tokens.vercel).toBe(storeAfter);
    expect(tokenInput().value).toBe("");
    expect(screen.getByText("Not configured")).toBeTruthy();
  });

  it("shows a card left during its test as still testing, and never starts a second test", async () => {
    const answer = pendingFetch();
    const first = render(<TokenCard row={providerSetting("vercel")} />);
    type("vcp_new");
    fireEvent.click(mainButton());
    first.unmount();

    render(<TokenCard row={providerSetting("vercel")} />);
    expect(screen.getByText("Testing...")).toBeTruthy();
    expect((mainButton() as HTMLButtonElement).disabled).toBe(true);
    type("vcp_other");
    fireEvent.click(mainButton());
    expect(fetchMock).toHaveBeenCalledTimes(1);

    await answer(fakeResponse(200, {}));
    await waitFor(() => expect(screen.getByText("Connected")).toBeTruthy());
    expect(useAppStore.getState().tokens.vercel).toBe("vcp_new");
  });

  it("shows the token that the start-up load brings in after the card appeared", () => {
    showVercel();
    expect(tokenInput().value).toBe("");
    act(() => {
      useAppStore.getState().setTokens({ ...useAppStore.getState().tokens, vercel: "vcp_loaded" });
      useAppStore.getState().setServiceStatus("vercel", "ok");
    });
    expect(tokenInput().value).toBe("vcp_loaded");
    expect(screen.getByText("Connected")).toBeTruthy();
    expect(mainButton().textContent).toBe("Probar conexión");
  });
});
