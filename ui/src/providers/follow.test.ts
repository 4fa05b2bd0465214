import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../core/appStore";
import { FOLLOW_LIMIT_MS, followStarted, type FollowedList } from "./follow";
import { providerInFlight, type DeploymentProgress, type DeployStage } from "./polling";
import { definition } from "./queries/shared";
import { createQueryClient } from "./queryClient";

interface Deploy {
  id: string;
  stage: DeployStage;
}

const progress: DeploymentProgress<Deploy> = { provider: "koyeb", stageOf: (d) => d.stage };

/** A provider whose deploy list answers `deploys` (or fails while `failing`), its reads counted. */
function provider() {
  const state = { deploys: [{ id: "old", stage: "ready" as DeployStage }], reads: 0, failing: false };
  const followed: FollowedList<Deploy[], Deploy> = {
    list: definition(["koyeb", "deployments", "svc"], async () => {
      state.reads++;
      if (state.failing) throw new Error("unreachable");
      return state.deploys.map((d) => ({ ...d }));
    }, true, { poll: 120 }),
    deploymentsOf: (list) => list,
    idOf: (d) => d.id,
    nameOf: (d) => `svc ${d.id}`,
    progress,
  };
  const start = async () => {
    state.deploys = [{ id: "new", stage: "running" }, ...state.deploys];
    return "started";
  };
  const set = (stage: DeployStage) => (state.deploys = state.deploys.map((d) => (d.id === "new" ? { ...d, stage } : d)));
  return { state, followed, start, set };
}

const titles = () => useAppStore.getState().notifications.map((n) => [n.severity, n.title]);

describe("following a deployment the user started", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    useAppStore.getState().clearNotifications();
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    { stage: "ready" as const, severity: "success" },
    { stage: "failed" as const, severity: "error" },
    { stage: "cancelled" as const, severity: "warning" },
  ])("reads it every 10 s until it ends $stage, then tells once and stops", async ({ stage, severity }) => {
    const client = createQueryClient();
    const p = provider();
    await expect(followStarted(client, p.followed, p.start)).resolves.toBe("started");
    await client.invalidateQueries({ queryKey: ["koyeb", "deployments"] });
    expect(providerInFlight("koyeb")).toBe(true);

    await vi.advanceTimersByTimeAsync(30_000);
    const whileRunning = p.state.reads;
    expect(whileRunning).toBeGreaterThanOrEqual(4);
    expect(titles()).toEqual([]);

    p.set(stage);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(titles()).toEqual([[severity, `Koyeb — deployment ${stage}: svc new`]]);
    expect(providerInFlight("koyeb")).toBe(false);

    const ended = p.state.reads;
    await vi.advanceTimersByTimeAsync(120_000);
    expect(p.state.reads).toBe(ended);
    expect(titles()).toHaveLength(1);
  });

  it("gives a deployment that never ends up after 30 minutes, without a word", async () => {
    const client = createQueryClient();
    const p = provider();
    await followStarted(client, p.followed, p.start);
    await vi.advanceTimersByTimeAsync(FOLLOW_LIMIT_MS - 1_000);
    expect(providerInFlight("koyeb")).toBe(true);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(providerInFlight("koyeb")).toBe(false);
    const reads = p.state.reads;
    p.set("ready");
    await vi.advanceTimersByTimeAsync(60_000);
    expect([p.state.reads, titles()]).toEqual([reads, []]);
  });

  it("takes an old deployment's end for no news, and follows nothing where the list could not be read first", async () => {
    const client = createQueryClient();
    const p = provider();
    p.state.failing = true;
    const started = followStarted(client, p.followed, p.start);
    await vi.advanceTimersByTimeAsync(5_000);
    await expect(started).resolves.toBe("started");
    expect(providerInFlight("koyeb")).toBe(false);

    p.state.failing = false;
    await followStarted(client, p.followed, async () => "nothing new");
    await vi.advanceTimersByTimeAsync(20_000);
    expect(titles()).toEqual([]);
  });
});
