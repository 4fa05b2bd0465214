import { QueryClient, QueryObserver } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { ProviderError } from "../failure";
import { providerFailing } from "./shared";

/** A cache whose entries ended as given (data, or the error their fetch raised); `read`: a view reads it. */
async function cacheWith(entries: { key: unknown[]; fails?: unknown; read?: boolean }[]) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  for (const { key, fails, read = true } of entries) {
    const queryFn = () => (fails === undefined ? Promise.resolve([]) : Promise.reject(fails));
    await client.fetchQuery({ queryKey: key, queryFn }).catch(() => undefined);
    if (read) new QueryObserver(client, { queryKey: key, queryFn, refetchOnMount: false, retryOnMount: false }).subscribe(() => undefined);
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
    ["a failure no view reads any more", [{ key: ["vercel", "projects"], fails: serverError, read: false }], false],
  ])("%s", async (_, entries, expected) => {
    expect(providerFailing(await cacheWith(entries), "vercel")).toBe(expected);
  });
});
