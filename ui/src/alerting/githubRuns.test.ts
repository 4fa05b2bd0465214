import { describe, expect, it } from "vitest";
import { githubRun as run } from "../providers/testing/githubRun";
import { deriveEventFeed } from "./eventFeed";
import { freshFeedNotices, newFeedMemory } from "./feedNotices";

describe("failed runs in the feed", () => {
  it("tells each failed attempt of the watched runs, not the passing, cancelled or running ones", () => {
    const runs = [
      run(),
      run({ id: 8, conclusion: "success" }),
      run({ id: 9, conclusion: "cancelled" }),
      run({ id: 10, status: "in_progress", conclusion: null }),
      run({ id: 11, attempt: 2, conclusion: "timed_out", updatedAt: "2024-05-01T12:09:00Z" }),
    ];
    const { events } = deriveEventFeed({ deployments: [], renderServices: [], emails: [], koyebServices: [], githubRuns: runs });
    expect(events.map((e) => [e.id, e.source, e.severity])).toEqual([
      ["github-run-11-2", "github", "error"],
      ["github-run-7-1", "github", "error"],
    ]);
    expect(events[1]).toMatchObject({ title: "GitHub — octo/shop CI failed", description: "Run #41 on main (acb5820) ended failure." });
  });

  it("reaches the desktop only when the failure is new since the runs were first read", () => {
    const memory = newFeedMemory();
    expect(freshFeedNotices(memory, { githubRuns: [run()] })).toEqual([]);
    const notices = freshFeedNotices(memory, { githubRuns: [run(), run({ attempt: 2 })] });
    expect(notices).toEqual([expect.objectContaining({ severity: "error", title: "GitHub — octo/shop CI failed", target: "console:github:octo/shop" })]);
  });
});

