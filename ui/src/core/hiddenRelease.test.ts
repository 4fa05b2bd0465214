import { QueryClient, QueryObserver } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { onLongHidden, RELEASE_AFTER_MS, releaseHidden } from "./hiddenRelease";

describe("releaseHidden", () => {
  it("drops the entries no view reads, keeping the watched lists and the observed ones", () => {
    const client = new QueryClient();
    for (const key of [["vercel", "projects"], ["vercel", "deployments"], ["render", "services"], ["resend", "emails"]]) {
      client.setQueryData(key, [1]);
    }
    const stop = new QueryObserver(client, { queryKey: ["render", "services"], enabled: false }).subscribe(() => {});

    expect(releaseHidden(client, [["vercel", "deployments"], ["github", "runs"]])).toBe(2);
    expect(client.getQueryCache().getAll().map((query) => query.queryKey)).toEqual([["vercel", "deployments"], ["render", "services"]]);
    stop();
  });
});

describe("onLongHidden", () => {
  let state: DocumentVisibilityState;
  beforeEach(() => {
    vi.useFakeTimers();
    state = "visible";
    vi.spyOn(document, "visibilityState", "get").mockImplementation(() => state);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });
  const turn = (next: DocumentVisibilityState) => {
    state = next;
    document.dispatchEvent(new Event("visibilitychange"));
  };

  it.each([
    ["hidden for the whole wait", [["hidden", 0], ["wait", RELEASE_AFTER_MS]], 1],
    ["shown again before the wait ends", [["hidden", 0], ["wait", RELEASE_AFTER_MS - 1], ["visible", 0], ["wait", RELEASE_AFTER_MS]], 0],
    ["hidden twice, each long", [["hidden", 0], ["wait", RELEASE_AFTER_MS], ["visible", 0], ["hidden", 0], ["wait", RELEASE_AFTER_MS]], 2],
    ["hidden long, released once however long it stays", [["hidden", 0], ["wait", 10 * RELEASE_AFTER_MS]], 1],
    ["never hidden", [["wait", 10 * RELEASE_AFTER_MS]], 0],
  ] as const)("%s", (_case, steps, releases) => {
    const release = vi.fn();
    const stop = onLongHidden(document, release);
    for (const [step, ms] of steps) {
      if (step === "wait") vi.advanceTimersByTime(ms);
      else turn(step);
    }
    expect(release).toHaveBeenCalledTimes(releases);
    stop();
  });

  it("counts from the start when the document is already hidden, and not after its stop", () => {
    state = "hidden";
    const release = vi.fn();
    const stop = onLongHidden(document, release);
    vi.advanceTimersByTime(RELEASE_AFTER_MS);
    expect(release).toHaveBeenCalledTimes(1);
    stop();
    turn("visible");
    turn("hidden");
    vi.advanceTimersByTime(RELEASE_AFTER_MS);
    expect(release).toHaveBeenCalledTimes(1);
  });
});
