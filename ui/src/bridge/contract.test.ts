// @vitest-environment node
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { CPP_FILE, TYPESCRIPT_FILE, contractFault, cppOf, readContract, typescriptOf } from "../../scripts/bridgeContract.mjs";
import { invoke } from "./invoke";

const contract = readContract();

describe("the bridge contract", () => {
  it.each([
    ["the document's types", TYPESCRIPT_FILE, typescriptOf],
    ["the host's argument table", CPP_FILE, cppOf],
  ])("made %s as committed (run node ui/scripts/generate-bridge-contract.mjs after editing it)", (_label, file, make) => {
    expect(readFileSync(file, "utf8")).toBe(make(contract));
  });

  it.each([
    ["a list of an enum", { list: { enum: ["24h", "7d"] } }, '("24h" | "7d")[]'],
    ["a list of a choice of types", { list: { anyOf: ["integer", "null"] } }, "(number | null)[]"],
    ["a list of a one-value enum", { list: { enum: ["24h"] } }, '"24h"[]'],
    ["a list of lists of an enum", { list: { list: { enum: ["a", "b"] } } }, '("a" | "b")[][]'],
    ["a list of records", { list: { fields: { at: { type: "integer", required: true } } } }, "{ at: number }[]"],
  ])("writes %s as the type it means", (_label, type, written) => {
    const one = { ...contract, commands: [{ name: "x", arguments: { a: { type, required: true } }, answer: "null" }] };
    expect(typescriptOf(one)).toContain(`"x": { args: { a: ${written} }; answer: null };`);
  });

  it.each([
    ["a declared call", "http.probe", { url: "https://x", id: 3, headers: [["a", "b"]] }, null],
    ["a command with no arguments", "notification.is_permission_granted", {}, null],
    ["a channel", "network.watch", { channel: { __channel__: 2 } }, null],
    ["an unknown command", "http.fetchh", {}, "Command http.fetchh not found"],
    [
      "an undeclared argument",
      "opener.open_url",
      { url: "https://x", browser: "firefox" },
      "invalid args `browser` for command `opener.open_url`: not an argument of this command",
    ],
    [
      "a missing argument",
      "set_token",
      { service: "vercel" },
      "invalid args `token` for command `set_token`: command set_token missing required key token",
    ],
    [
      "a null for a required argument",
      "get_token",
      { service: null },
      "invalid args `service` for command `get_token`: command get_token missing required key service",
    ],
    [
      "a wrong type, named as the host names it",
      "notification.notify",
      { title: ["x"] },
      "invalid args `title` for command `notification.notify`: invalid type: array, expected a string",
    ],
    [
      "a wrong type inside a list",
      "http.probe",
      { url: "https://x", headers: [["a", 1]] },
      "invalid args `headers` for command `http.probe`: expected a list of pairs",
    ],
    [
      "a number below its bound",
      "http.probe",
      { url: "https://x", timeoutMs: 0 },
      "invalid args `timeoutMs` for command `http.probe`: expected a whole number of at least 1",
    ],
    [
      "a channel of another shape",
      "network.watch",
      { channel: { __channel__: 2, extra: 1 } },
      "invalid args `channel` for command `network.watch`: expected a channel",
    ],
    [
      "an argument refused whatever its value",
      "http.fetch",
      { id: 1, method: "GET", url: "https://x", proxy: "http://127.0.0.1:1" },
      "invalid args `proxy` for command `http.fetch`: requests go through the system's proxy settings",
    ],
  ])("finds %s", (_label, command, args, fault) => {
    expect(contractFault(contract, command, args)).toBe(fault);
  });
});

// Not run: each line compiles only while the typed invoke refuses what the host would.
export function callsTheHostRefuses() {
  // @ts-expect-error an unknown command
  void invoke("http.fetchh", {});
  // @ts-expect-error an undeclared argument
  void invoke("opener.open_url", { url: "https://x", browser: "firefox" });
  // @ts-expect-error a missing argument
  void invoke("set_token", { service: "vercel" });
  // @ts-expect-error a wrong type
  void invoke("http.probe", { url: "https://x", timeoutMs: "5" });
  // @ts-expect-error no proxy from the page
  void invoke("http.fetch", { id: 1, method: "GET", url: "https://x", proxy: "http://127.0.0.1:1" });
}
