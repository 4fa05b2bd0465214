import { QueryObserver } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { definition } from "./queries/shared";
import { HIDDEN_POLL_MS, IN_FLIGHT_POLL_MS, listInFlight, pollMs, type DeploymentProgress } from "./polling";
import { createQueryClient } from "./queryClient";

describe("the interval of a list", () => {
  it.each([
    { quiet: 60_000, shown: true, inFlight: false, expected: 60_000 },
    { quiet: 120_000, shown: true, inFlight: false, expected: 120_000 },
    { quiet: 60_000, shown: true, inFlight: true, expected: IN_FLIGHT_POLL_MS },
    { quiet: 120_000, shown: false, inFlight: true, expected: IN_FLIGHT_POLL_MS },
    { quiet: 60_000, shown: false, inFlight: false, expected: HIDDEN_POLL_MS },
    // A list polled rarely stays rare once hidden; one polled often (a log shown) slows down.
    { quiet: 600_000, shown: false, inFlight: false, expected: 600_000 },
    { quiet: 10_000, shown: false, inFlight: false, expected: HIDDEN_POLL_MS },
    // Nothing polls quicker than it asks to.
    { quiet: 5_000, shown: true, inFlight: true, expected: 5_000 },
  ])("$quiet ms, shown $shown, in flight $inFlight: $expected ms", ({ quiet, shown, inFlight, expected }) => {
    expect(pollMs(quiet, { shown, inFlight })).toBe(expected);
  });
});

interface Deploy {
  id: string;
  status: "building" | "done";
}

const progress: DeploymentProgress<Deploy> = { provider: "render", stageOf: (d) => (d.status === "building" ? "running" : "ready") };
const inFlight = listInFlight(progress, (list: Deploy[]) => list);

function setHidden(hidden: boolean) {
  Object.defineProperty(document, "visibilityState", { configurable: true, value: hidden ? "hidden" : "visible" });
  document.dispatchEvent(new Event("visibilitychange"));
}

/** A list the cache polls, its answers taken from `answers()` and its requests counted. */
function polledList(client: ReturnType<typeof createQueryClient>, key: string, poll: number, answers: () => Deploy[], rule = true) {
  const list = { requests: 0, stop: () => {} };
  const options = definition(
    ["render", key],
    async () => {
      list.requests++;
      return answers();
    },
    true,
    { poll, ...(rule ? { inFlight } : {}) },
  );
  list.stop = new QueryObserver(client, options).subscribe(() => {});
  return list;
}

describe("polling by the moment", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    Reflect.deleteProperty(document, "visibilityState");
  });

  it("polls every deployment list of a provider every 10 s while one holds a build, and each at its own pace after", async () => {
    const client = createQueryClient();
    let building = true;
    const busy = polledList(client, "busy", 60, () => [{ id: "d1", status: building ? "building" : "done" }]);
    const quiet = polledList(client, "quiet", 120, () => [{ id: "d2", status: "done" }]);
    const other = polledList(client, "services", 60, () => [], false);
    await vi.advanceTimersByTimeAsync(0);
    expect([busy.requests, quiet.requests, other.requests]).toEqual([1, 1, 1]);

    await vi.advanceTimersByTimeAsync(30_000);
    // The quiet list learns of the build from the busy one's answer, not from its own.
    expect([busy.requests, quiet.requests, other.requests]).toEqual([4, 4, 1]);

    // The busy list's next answer tells of the end before the quiet list's turn comes: it waits
    // its own 120 s from then.
    building = false;
    await vi.advanceTimersByTimeAsync(10_000);
    expect([busy.requests, quiet.requests]).toEqual([5, 4]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect([busy.requests, quiet.requests, other.requests]).toEqual([6, 4, 2]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect([busy.requests, quiet.requests]).toEqual([7, 5]);
    for (const list of [busy, quiet, other]) list.stop();
  });

  it("polls every 5 minutes while the window is hidden and nothing moves, and as before once shown again", async () => {
    const client = createQueryClient();
    const list = polledList(client, "hidden", 60, () => [{ id: "d", status: "done" }]);
    await vi.advanceTimersByTimeAsync(0);
    setHidden(true);
    await vi.advanceTimersByTimeAsync(299_000);
    expect(list.requests).toBe(1);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(list.requests).toBe(2);

    setHidden(false);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(list.requests).toBe(3);
    list.stop();
  });

  it("keeps a hidden window's deployment lists at 10 s while a build runs", async () => {
    const client = createQueryClient();
    setHidden(true);
    const list = polledList(client, "hidden-busy", 120, () => [{ id: "d", status: "building" }]);
    await vi.advanceTimersByTimeAsync(20_000);
    expect(list.requests).toBe(3);
    list.stop();
  });

  it("counts no list that nobody reads any more", async () => {
    const client = createQueryClient();
    const gone = polledList(client, "gone", 60, () => [{ id: "d", status: "building" }]);
    await vi.advanceTimersByTimeAsync(0);
    gone.stop();
    const left = polledList(client, "left", 60, () => [{ id: "e", status: "done" }]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(left.requests).toBe(2);
    left.stop();
  });
});
