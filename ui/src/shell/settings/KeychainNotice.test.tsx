import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { loadTokens, useKeychainFault } from "../../core/tokens";
import { KeychainNotice } from "./KeychainNotice";
import { ProviderTile } from "./ProviderTile";
import { PROVIDER_SETTINGS } from "./providerSettings";

let keychain: (service: string) => Promise<unknown>;
const calls: string[] = [];

beforeEach(() => {
  resetAppStore();
  calls.length = 0;
  Object.defineProperty(window, "__TORVANE__", {
    configurable: true,
    value: {
      invoke: (cmd: string, args: { service: string }) => {
        calls.push(`${cmd} ${args.service}`);
        return keychain(args.service);
      },
    },
  });
});
afterEach(() => {
  cleanup();
  useKeychainFault.setState({ fault: null });
});

const LOCKED = JSON.stringify({ kind: "locked", message: "Platform secure storage failure: the keychain is locked" });

function showSettings() {
  render(
    <>
      <KeychainNotice />
      {PROVIDER_SETTINGS.map((row) => (
        <ProviderTile key={row.key} row={row} selected={false} onSelect={() => {}} />
      ))}
    </>,
  );
}

describe("a keychain locked at start", () => {
  it("says so for every provider instead of not configured, and loads the tokens once unlocked", async () => {
    keychain = () => Promise.reject(LOCKED);
    useAppStore.getState().setTokens(await loadTokens());
    showSettings();
    expect(screen.getByRole("status").textContent).toContain("El llavero está bloqueado —");
    expect(screen.getAllByText("Llavero bloqueado")).toHaveLength(5);
    expect(screen.queryByText("Not Configured")).toBeNull();

    keychain = async (service) => (service === "render" ? "rnd_1" : Promise.reject(JSON.stringify({ kind: "no_entry", message: "No matching entry found in secure storage" })));
    fireEvent.click(screen.getByRole("button", { name: "Desbloquear" }));
    await waitFor(() => expect(screen.queryByRole("status")).toBeNull());
    expect(useAppStore.getState().tokens.render).toBe("rnd_1");
    expect(useAppStore.getState().serviceStatus.render).toBe("ok");
    expect(screen.getByText("Connected")).toBeTruthy();
    expect(screen.getAllByText("Not Configured")).toHaveLength(4);
    expect(calls.filter((call) => call.startsWith("get_token"))).toHaveLength(10);
  });

  it("names a missing keychain service apart from a locked one", async () => {
    keychain = () => Promise.reject(JSON.stringify({ kind: "no_service", message: "Couldn't access platform secure storage: x" }));
    await loadTokens();
    showSettings();
    expect(screen.getByRole("status").textContent).toContain("No hay servicio de llavero en esta sesión");
    expect(screen.getAllByText("Sin llavero")).toHaveLength(5);
    expect(screen.getByRole("button", { name: "Reintentar" })).toBeTruthy();
  });
});
