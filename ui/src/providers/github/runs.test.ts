import { QueryClient } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { taggedTokenOf } from "../queries/shared";
import { fakeResponse } from "../testing/fakeResponse";
import { recorder } from "../testing/recordingTransport";
import { githubRun as run } from "../testing/githubRun";
import { followRun, FOLLOW_POLL_S } from "./runs";

vi.mock("../rateLimitedFetch", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../rateLimitedFetch")>()),
  rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch,
}));

describe("following a re-run", () => {
  let client: QueryClient;
  beforeEach(() => {
    vi.useFakeTimers();
    recorder.reset();
    resetAppStore();
    useAppStore.getState().setToken("github", "ghp_one");
    client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  });
  afterEach(() => {
    client.clear();
    vi.useRealTimers();
  });

  /** The run as GitHub answers it: each read the next stage of the new attempt. */
  function answersInTurn(stages: Record<string, unknown>[]) {
    let read = 0;
    recorder.route(() => fakeResponse(200, { id: 7, name: "CI", run_number: 41, head_branch: "main", head_sha: "abc", ...stages[Math.min(read++, stages.length - 1)] }));
  }
  const tellings = () => useAppStore.getState().notifications.map((n) => [n.severity, n.title, n.body]);

  it("asks every 10 s until the new attempt ends, then tells its end once and stops", async () => {
    answersInTurn([
      // The old attempt's end, before GitHub queued the new one: no news.
      { run_attempt: 1, status: "completed", conclusion: "failure" },
      { run_attempt: 2, status: "queued", conclusion: null },
      { run_attempt: 2, status: "in_progress", conclusion: null },
      { run_attempt: 2, status: "completed", conclusion: "success" },
    ]);
    followRun(client, taggedTokenOf("github", useAppStore.getState()), run());
    for (let poll = 0; poll < 3; poll++) {
      await vi.advanceTimersByTimeAsync(0);
      expect(tellings()).toEqual([]);
      await vi.advanceTimersByTimeAsync(FOLLOW_POLL_S * 1000);
    }
    await vi.advanceTimersByTimeAsync(0);
    expect(tellings()).toEqual([["success", "GitHub — CI #41 success", "octo/shop · main: the re-run ended success."]]);
    const asked = recorder.requests.length;
    await vi.advanceTimersByTimeAsync(5 * FOLLOW_POLL_S * 1000);
    expect(recorder.requests.length).toBe(asked);
    expect(tellings()).toHaveLength(1);
    expect(recorder.requests.every((r) => r.url.endsWith("/repos/octo/shop/actions/runs/7"))).toBe(true);
  });

  it("tells a failed end as an error", async () => {
    answersInTurn([{ run_attempt: 3, status: "completed", conclusion: "failure" }]);
    followRun(client, taggedTokenOf("github", useAppStore.getState()), run({ attempt: 2 }));
    await vi.advanceTimersByTimeAsync(0);
    expect(tellings()).toEqual([["error", "GitHub — CI #41 failure", "octo/shop · main: the re-run ended failure."]]);
  });
});
