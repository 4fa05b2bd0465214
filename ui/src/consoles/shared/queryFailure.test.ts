import { describe, expect, it, vi } from "vitest";
import { ProviderError } from "../../providers/failure";
import { failedWithoutData, firstFailure, type FailingQuery } from "./QueryFailure";

const refused = new ProviderError("render", { kind: "refused", status: 401 }, "Render 401");
const down = new ProviderError("render", { kind: "status", status: 500 }, "Render 500");
const cancelled = new ProviderError("render", { kind: "cancelled" }, "cancelled");

const query = (error: unknown, data?: unknown): FailingQuery => ({ error, data, dataUpdatedAt: data === undefined ? 0 : 1_000, refetch: vi.fn() });

describe("the failure of a view that needs several queries", () => {
  it.each([
    ["all loaded", [query(null, []), query(null, {})], null, false],
    ["a refresh failed over earlier data", [query(null, []), query(down, [1])], down, false],
    ["one failed with nothing loaded, beside one stale", [query(down, [1]), query(refused)], refused, true],
    ["a cancelled request is no failure", [query(cancelled), query(null, [])], null, false],
  ])("%s", (_, queries, error, withoutData) => {
    const failure = firstFailure(queries);
    expect(failure.error).toBe(error);
    expect(failedWithoutData(failure)).toBe(withoutData);
  });

  it("asks again every query that failed, and none of the others", async () => {
    const queries = [query(null, []), query(down, [1]), query(refused), query(cancelled)];
    await firstFailure(queries).refetch();
    expect(queries.map((q) => vi.mocked(q.refetch).mock.calls.length)).toEqual([0, 1, 1, 0]);
  });
});
