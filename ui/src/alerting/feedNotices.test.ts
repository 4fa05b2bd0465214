import { describe, expect, it } from "vitest";
import { freshFeedNotices, newFeedMemory, type WatchedAccounts } from "./feedNotices";

const failed = (uid: string, name: string) => ({ uid, name, createdAt: Date.parse("2025-03-01T10:00:00Z"), readyState: "ERROR" });

describe("desktop notices of a provider with several accounts", () => {
  it("names each notice's account, and takes a newly read account's list as old news", () => {
    const memory = newFeedMemory();
    const accounts = (team: readonly object[] | undefined): WatchedAccounts => ({
      deployments: { first: "Principal", others: [{ account: "team", label: "Equipo", items: team }] },
    });

    // The team's list has not come yet; the first account's is read for the first time.
    expect(freshFeedNotices(memory, { deployments: [failed("d1", "site")] }, accounts(undefined))).toEqual([]);
    // The team's first read: what it holds was there before, no notice.
    expect(freshFeedNotices(memory, { deployments: [failed("d1", "site")] }, accounts([failed("t1", "shop")]))).toEqual([]);

    const notices = freshFeedNotices(
      memory,
      { deployments: [failed("d2", "site"), failed("d1", "site")] },
      accounts([failed("t2", "shop"), failed("t1", "shop")]),
    );
    expect(notices.map((notice) => notice.title)).toEqual(["Vercel — site deployment failed · Principal", "Vercel — shop deployment failed · Equipo"]);
  });

  it("leaves a provider with one account unnamed", () => {
    const memory = newFeedMemory();
    freshFeedNotices(memory, { deployments: [] });
    expect(freshFeedNotices(memory, { deployments: [failed("d3", "site")] }).map((notice) => notice.title)).toEqual(["Vercel — site deployment failed"]);
  });
});
