import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { readFileSync } from "node:fs";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import { addAccount, type AddEffects } from "./accountActions";
import { AccountsSection } from "./AccountsSection";
import { providerSetting } from "./providerSettings";

const fetchMock = vi.hoisted(() => vi.fn<(url: string, options?: unknown) => Promise<HttpResponse>>());
vi.mock("../../providers/rateLimitedFetch", () => ({ rateLimitedFetch: fetchMock }));
const confirmDialog = vi.hoisted(() => vi.fn(async () => ({ confirmed: true })));
vi.mock("../../dialogs/confirmDialog", () => ({ confirmDialog }));

const TEAMS = readFileSync("/work/shared/provider-samples/vercel/teams-list.json", "utf8");
const USER = { user: { id: "u1", username: "ana", name: "Ana", email: "ana@example.test" } };

/** The mock provider's answers by path; an unknown path is refused. */
function answerVercel(tokens: Record<string, boolean>) {
  fetchMock.mockImplementation(async (url, options) => {
    const auth = (options as { headers?: Record<string, string> } | undefined)?.headers?.Authorization ?? "";
    if (!tokens[auth.replace("Bearer ", "")]) return fakeResponse(403, { error: { message: "Not authorized" } });
    if (url.includes("/v2/teams")) return fakeResponse(200, TEAMS);
    if (url.includes("/v2/user")) return fakeResponse(200, USER);
    return fakeResponse(404, {});
  });
}

const hostCalls: [string, Record<string, unknown>][] = [];
let hostAnswer: (cmd: string) => Promise<unknown> = async () => null;

beforeEach(() => {
  localStorage.clear();
  resetAppStore();
  fetchMock.mockReset();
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

const vercelRow = providerSetting("vercel");

function fillNewAccount(name: string, token: string) {
  fireEvent.click(screen.getByRole("button", { name: /Añadir cuenta/ }));
  fireEvent.change(screen.getByLabelText("Nombre de la cuenta"), { target: { value: name } });
  fireEvent.change(screen.getByLabelText("Token de la nueva cuenta de Vercel"), { target: { value: token } });
}

describe("accounts of a provider card", () => {
  it("adds a Vercel team account picked among the token's teams, beside the first, and names both scopes", async () => {
    answerVercel({ vcp_first: true, vcp_team: true });
    useAppStore.getState().setToken("vercel", "vcp_first");
    render(<AccountsSection row={vercelRow} />);

    fillNewAccount("Trabajo", "vcp_team");
    fireEvent.click(screen.getByRole("button", { name: "Probar token" }));
    const picker = (await screen.findByLabelText("Equipo")) as HTMLSelectElement;
    expect([...picker.options].map((option) => option.text)).toEqual(["Personal", "Acme", "Big Corp"]);
    expect(hostCalls.filter(([cmd]) => cmd === "set_token")).toEqual([]);

    fireEvent.change(picker, { target: { value: "team_ZspSRT4ljIEEmMHgoDwKWDei" } });
    fireEvent.click(screen.getByRole("button", { name: "Probar y añadir" }));
    await waitFor(() => expect(screen.queryByLabelText("Equipo")).toBeNull());

    expect(hostCalls.filter(([cmd]) => cmd === "set_token")).toEqual([["set_token", { service: "vercel", token: "vcp_team", account: "trabajo" }]]);
    expect(useAppStore.getState().accounts.vercel).toContainEqual({ id: "trabajo", name: "Trabajo", teamId: "team_ZspSRT4ljIEEmMHgoDwKWDei" });
    const rows = screen.getAllByRole("listitem");
    expect(rows.map((row) => row.getAttribute("data-account"))).toEqual(["default", "trabajo"]);
    await within(rows[0]).findByText("Personal · ana");
    await within(rows[1]).findByText("Acme");
    expect(within(rows[1]).getByText("Conectada")).toBeTruthy();
  });

  it("keeps nothing of a token the provider refuses", async () => {
    answerVercel({});
    render(<AccountsSection row={vercelRow} />);
    fillNewAccount("Otra", "vcp_bad");
    fireEvent.click(screen.getByRole("button", { name: "Probar token" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Not authorized");
    expect(screen.queryByLabelText("Equipo")).toBeNull();
    expect(hostCalls).toEqual([]);
    expect(useAppStore.getState().accounts.vercel).toEqual([]);
  });

  it("tests, renames and removes one account without touching the other", async () => {
    answerVercel({ vcp_first: true });
    const store = useAppStore.getState();
    store.setToken("vercel", "vcp_first");
    store.setAccount("vercel", { id: "trabajo", name: "Trabajo" }, "vcp_gone");
    render(<AccountsSection row={vercelRow} />);

    fireEvent.click(screen.getByRole("button", { name: "Probar Trabajo" }));
    const second = () => screen.getAllByRole("listitem")[1];
    await within(second()).findByText("Error de conexión");
    expect(within(second()).getByText("Not authorized")).toBeTruthy();
    expect(useAppStore.getState().serviceStatus.vercel).toBe("idle");

    fireEvent.click(screen.getByRole("button", { name: "Renombrar Principal" }));
    const field = screen.getByLabelText("Nombre de la cuenta Principal");
    fireEvent.change(field, { target: { value: "Personal" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(useAppStore.getState().accounts.vercel[0]).toMatchObject({ id: "default", name: "Personal" });

    fireEvent.click(screen.getByRole("button", { name: "Eliminar Trabajo" }));
    await waitFor(() => expect(screen.getAllByRole("listitem")).toHaveLength(1));
    expect(hostCalls.filter(([cmd]) => cmd === "delete_token")).toEqual([["delete_token", { service: "vercel", account: "trabajo" }]]);
    expect(useAppStore.getState().tokens.vercel).toBe("vcp_first");
    expect(useAppStore.getState().accountTokens.vercel).toEqual({});
  });
});

describe("adding an account", () => {
  const effects = (saveToken: AddEffects["saveToken"] = async () => {}): AddEffects & { kept: unknown[] } => {
    const kept: unknown[] = [];
    return { fetch: fetchMock, saveToken, setAccount: (...args) => void kept.push(args), kept };
  };
  const draft = { name: "Ácme Prod", token: "rnd_x", teamId: "" };
  const renderRow = providerSetting("render");

  it.each([
    ["refused", async () => fakeResponse(401, { message: "invalid key" }), { state: "refused", message: "invalid key" }],
    ["offline", async () => Promise.reject(new TypeError("offline")), { state: "refused", message: "Sin conexión o token inválido" }],
  ])("keeps nothing when the provider answers %s", async (_, answer, expected) => {
    fetchMock.mockImplementation(answer);
    const fx = effects();
    expect(await addAccount(renderRow, ["default"], draft, fx)).toEqual(expected);
    expect(fx.kept).toEqual([]);
  });

  it("names an accepted account from its name, and the first one the provider ever has as the first account", async () => {
    fetchMock.mockResolvedValue(fakeResponse(200, []));
    const fx = effects();
    expect(await addAccount(renderRow, ["default", "acme-prod"], draft, fx)).toEqual({ state: "added", account: { id: "acme-prod-2", name: "Ácme Prod" } });
    expect(await addAccount(renderRow, [], draft, fx)).toMatchObject({ account: { id: "default" } });
  });

  it("tells the keychain's refusal and keeps the account out of the book", async () => {
    fetchMock.mockResolvedValue(fakeResponse(200, []));
    const fx = effects(() => Promise.reject(JSON.stringify({ kind: "locked", message: "locked" })));
    expect(await addAccount(renderRow, ["default"], draft, fx)).toEqual({ state: "unsaved", error: { kind: "locked", message: "locked" } });
    expect(fx.kept).toEqual([]);
  });
});
