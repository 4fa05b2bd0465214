import { afterEach, describe, expect, it, vi } from "vitest";
import { deleteToken, loadTokens, saveToken } from "./tokens";

function fakeHost(invoke: (cmd: string, args: Record<string, unknown>) => Promise<unknown>) {
  const spy = vi.fn(invoke);
  Object.defineProperty(window, "__TORVANE__", { value: { invoke: spy }, configurable: true });
  return spy;
}

afterEach(() => {
  Object.defineProperty(window, "__TORVANE__", { value: undefined, configurable: true });
});

describe("token functions", () => {
  it("asks for all five at once and treats each failure as not configured", async () => {
    const pending: string[] = [];
    const host = fakeHost(async (_cmd, args) => {
      pending.push(String(args.service));
      await Promise.resolve();
      if (args.service === "render") return "rnd_123";
      if (args.service === "github") throw new Error("Secret Service is locked");
      throw "No matching entry found in secure storage";
    });
    const tokens = await loadTokens();
    expect(tokens).toEqual({ vercel: "", render: "rnd_123", resend: "", koyeb: "", github: "" });
    expect(pending).toEqual(["vercel", "render", "resend", "koyeb", "github"]);
    expect(host.mock.calls.every(([cmd]) => cmd === "get_token")).toBe(true);
  });

  it("still resolves when the bridge is missing altogether", async () => {
    expect(await loadTokens()).toEqual({ vercel: "", render: "", resend: "", koyeb: "", github: "" });
  });

  it("passes save and delete failures on to the caller", async () => {
    const host = fakeHost(async (cmd) => {
      if (cmd === "delete_token") throw "No matching entry found in secure storage";
    });
    await expect(saveToken("koyeb", "tok en")).resolves.toBeUndefined();
    expect(host).toHaveBeenCalledWith("set_token", { service: "koyeb", token: "tok en" });
    await expect(deleteToken("vercel")).rejects.toBe("No matching entry found in secure storage");
    expect(host).toHaveBeenLastCalledWith("delete_token", { service: "vercel" });
  });
});
