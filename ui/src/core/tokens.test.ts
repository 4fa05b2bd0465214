import { afterEach, describe, expect, it, vi } from "vitest";
import { deleteToken, loadAccountTokens, loadTokens, readVaultError, saveToken, useKeychainFault } from "./tokens";

function fakeHost(invoke: (cmd: string, args: Record<string, unknown>) => Promise<unknown>) {
  const spy = vi.fn(invoke);
  Object.defineProperty(window, "__TORVANE__", { value: { invoke: spy }, configurable: true });
  return spy;
}

/** A rejection as the host's token vault writes it. */
const vaultRejection = (kind: string, message: string) => JSON.stringify({ kind, message });
const NO_ENTRY = vaultRejection("no_entry", "No matching entry found in secure storage");
const LOCKED = vaultRejection("locked", "Platform secure storage failure: the keychain is locked");
const NO_SERVICE = vaultRejection("no_service", "Couldn't access platform secure storage: no service");

afterEach(() => {
  Object.defineProperty(window, "__TORVANE__", { value: undefined, configurable: true });
  useKeychainFault.setState({ fault: null });
});

describe("vault errors", () => {
  it.each([
    [NO_ENTRY, { kind: "no_entry", message: "No matching entry found in secure storage" }],
    [LOCKED, { kind: "locked", message: "Platform secure storage failure: the keychain is locked" }],
    [vaultRejection("weird", "x"), { kind: "other", message: vaultRejection("weird", "x") }],
    ['{"kind":"locked"}', { kind: "other", message: '{"kind":"locked"}' }],
    ["Command get_token not found", { kind: "other", message: "Command get_token not found" }],
    ["null", { kind: "other", message: "null" }],
  ])("reads %s as its kind", (rejection, error) => {
    expect(readVaultError(rejection)).toEqual(error);
  });
});

describe("token functions", () => {
  it("asks for all five at once and treats each failure as not configured", async () => {
    const pending: string[] = [];
    const host = fakeHost(async (_cmd, args) => {
      pending.push(String(args.service));
      await Promise.resolve();
      if (args.service === "render") return "rnd_123";
      if (args.service === "github") throw "Torvane host bridge is not available";
      throw NO_ENTRY;
    });
    const tokens = await loadTokens();
    expect(tokens).toEqual({ vercel: "", render: "rnd_123", resend: "", koyeb: "", github: "" });
    expect(pending).toEqual(["vercel", "render", "resend", "koyeb", "github"]);
    expect(host.mock.calls.every(([cmd]) => cmd === "get_token")).toBe(true);
    expect(useKeychainFault.getState().fault).toBeNull();
  });

  it.each([
    ["locked", [LOCKED, NO_SERVICE], "locked"],
    ["missing", [NO_SERVICE, NO_ENTRY], "no_service"],
  ])("keeps a %s keychain as the load's fault until a token is stored", async (_label, answers, fault) => {
    let call = 0;
    fakeHost(async (cmd) => {
      if (cmd === "set_token") return null;
      throw answers[call++ % answers.length];
    });
    expect(await loadTokens()).toEqual({ vercel: "", render: "", resend: "", koyeb: "", github: "" });
    expect(useKeychainFault.getState().fault).toBe(fault);
    await saveToken("vercel", "vcp_x");
    expect(useKeychainFault.getState().fault).toBeNull();
  });

  it("still resolves when the bridge is missing altogether", async () => {
    expect(await loadTokens()).toEqual({ vercel: "", render: "", resend: "", koyeb: "", github: "" });
  });

  it("passes save and delete failures on as typed errors; a missing entry is already deleted", async () => {
    let deleteAnswer = NO_ENTRY;
    const host = fakeHost(async (cmd) => {
      if (cmd === "delete_token") throw deleteAnswer;
      if (cmd === "set_token") throw NO_SERVICE;
    });
    await expect(saveToken("koyeb", "tok en")).rejects.toEqual({
      kind: "no_service",
      message: "Couldn't access platform secure storage: no service",
    });
    expect(host).toHaveBeenCalledWith("set_token", { service: "koyeb", token: "tok en" });
    await expect(deleteToken("vercel")).resolves.toBeUndefined();
    expect(host).toHaveBeenLastCalledWith("delete_token", { service: "vercel" });
    deleteAnswer = LOCKED;
    await expect(deleteToken("vercel")).rejects.toMatchObject({ kind: "locked" });
  });

  it("addresses an account other than the first by its id, and the first as older versions stored it", async () => {
    const host = fakeHost(async () => null);
    await saveToken("vercel", "team token", "team-a");
    await saveToken("vercel", "personal", "default");
    await deleteToken("render", "client-2");
    expect(host.mock.calls).toEqual([
      ["set_token", { service: "vercel", token: "team token", account: "team-a" }],
      ["set_token", { service: "vercel", token: "personal" }],
      ["delete_token", { service: "render", account: "client-2" }],
    ]);
  });

  it("reads the tokens of the accounts past the first, leaving out what the keychain cannot list or read", async () => {
    const host = fakeHost(async (cmd, args) => {
      if (cmd === "list_accounts") {
        if (args.service === "koyeb") throw LOCKED;
        if (args.service === "vercel") return [{ account: "default" }, { account: "team-a" }, { account: "gone" }];
        if (args.service === "render") return [{ account: "client-2" }];
        return [];
      }
      if (args.account === "gone") throw NO_ENTRY;
      return `${args.service}:${args.account}`;
    });
    expect(await loadAccountTokens()).toEqual({
      vercel: { "team-a": "vercel:team-a" },
      render: { "client-2": "render:client-2" },
      resend: {},
      koyeb: {},
      github: {},
    });
    // The first account is `loadTokens`' to read.
    expect(host.mock.calls.filter(([cmd, args]) => cmd === "get_token" && !("account" in args))).toEqual([]);
  });
});
