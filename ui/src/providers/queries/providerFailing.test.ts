import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { ProviderError } from "../failure";
import { providerFailing } from "./shared";

/** A cache whose entries ended as given: data, or the error their fetch raised. */
async function cacheWith(entries: { key: unknown[]; fails?: unknown }[]) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  for (const { key, fails } of entries) {
    await client
      .fetchQuery({ queryKey: key, queryFn: () => (fails === undefined ? Promise.resolve([]) : Promise.reject(fails)) })
      .catch(() => undefined);
  }
  return client.getQueryCache();
}

const serverError = new ProviderError("vercel", { kind: "status", status: 500 }, "Vercel deployments error: 500");

describe("whether a provider's answers are failing", () => {
  it.each([
    ["every entry loaded", [{ key: ["vercel", "deployments"] }], false],
    ["one entry of the provider failed", [{ key: ["vercel", "deployments"] }, { key: ["vercel", "projects"], fails: serverError }], true],
    ["a transport failure counts too", [{ key: ["vercel", "user"], fails: "error sending request: Connection refused" }], true],
    ["a cancelled request is no failure", [{ key: ["vercel", "user"], fails: "Request cancelled" }], false],
    ["another provider's failure is not this one's", [{ key: ["render", "services"], fails: serverError }], false],
    ["no entries at all", [], false],
  ])("%s", async (_, entries, expected) => {
    expect(providerFailing(await cacheWith(entries), "vercel")).toBe(expected);
  });
});
