import { describe, expect, it } from "vitest";
import { ProviderError } from "../../providers/failure";
import { lineTime, shownLines } from "./logLines";
import { refusalOf } from "./refusalText";

const line = (id: string, level: string) => ({ id, at: "2026-08-20T11:59:59Z", level, text: id });

describe("the logs panel's lines", () => {
  const newestFirst = [line("c", "error"), line("b", "info"), line("a", "error")];
  it.each([
    ["every level", "", ["a", "b", "c"]],
    ["one level", "error", ["a", "c"]],
    ["a level no line has", "debug", []],
  ])("shows %s newest last", (_case, level, ids) => {
    expect(shownLines(newestFirst, level).map((l) => l.id)).toEqual(ids);
  });

  it("leaves the provider's list as it was", () => {
    shownLines(newestFirst, "");
    expect(newestFirst.map((l) => l.id)).toEqual(["c", "b", "a"]);
  });

  it("keeps a time no date reads from as the provider wrote it", () => {
    expect(lineTime("yesterday")).toBe("yesterday");
    expect(lineTime("2026-08-20T11:59:59Z")).toMatch(/\d{2}:\d{2}:\d{2}/);
  });
});

describe("what a refused write says in its dialog", () => {
  const NOW = Date.parse("2027-01-03T12:00:00Z");
  it.each([
    ["the provider's refusal, in its words", new ProviderError("render", { kind: "status", status: 400 }, "Render rollback error 400: deploy never went live"), "Render rollback error 400: deploy never went live"],
    ["a refused token, the token hint", new ProviderError("render", { kind: "refused", status: 401 }, "Render rollback error 401: unauthorized"), "Verifica el API key en Account Settings → API Keys."],
    ["a limit, its reset time", new ProviderError("vercel", { kind: "rate-limited", retryAt: NOW + 60_000 }, "Vercel 429"), /Se reintentará a las/],
    ["no answer, the network's text", "Connection refused", "Error de red. Connection refused"],
  ])("%s", (_case, error, expected) => {
    const provider = error instanceof ProviderError ? error.provider : "vercel";
    expect(refusalOf(provider, error, NOW)).toMatch(expected);
  });
});
