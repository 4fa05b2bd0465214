import { describe, expect, it } from "vitest";
import { createAlertBook } from "../../alerting/alertBook";
import type { ProbeResult } from "../healthChecker";
import { runCheckPass } from "../healthChecker";
import { findWorkflow } from "../workflowStore";
import { newNode, testStore } from "../testing";
import { shareProbes } from "./sharedProbes";

/** A probe whose answers the test gives, in the order the probes were sent. */
function heldProbe() {
  const sent: { url: string; headers: Record<string, string>; answer(result: ProbeResult): void }[] = [];
  const probe = (url: string, headers: Record<string, string>) =>
    new Promise<ProbeResult>((answer) => sent.push({ url, headers, answer }));
  return { sent, probe };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("shared probes", () => {
  it("sends one probe per endpoint at a time: the same headers share it, other headers wait for its end", async () => {
    const p = heldProbe();
    const shared = shareProbes(p.probe);
    const first = shared("http://h/a", {});
    const same = shared("http://h/a", {});
    const other = shared("http://h/b", {});
    const token = shared("http://h/a", { Authorization: "Bearer t" });
    await settle();
    expect(p.sent.map((probe) => probe.url)).toEqual(["http://h/a", "http://h/b"]);

    p.sent[0].answer({ latencyMs: 120, status: 200 });
    expect(await first).toEqual({ latencyMs: 120, status: 200 });
    expect(await same).toBe(await first);
    await settle();
    expect(p.sent.map((probe) => probe.headers)).toEqual([{}, {}, { Authorization: "Bearer t" }]);
    p.sent[2].answer({ latencyMs: 80, status: 401 });
    expect((await token).status).toBe(401);

    p.sent[1].answer({ latencyMs: -1, status: null });
    await other;
    // Once ended, the next pass measures anew.
    void shared("http://h/a", {});
    await settle();
    expect(p.sent).toHaveLength(4);
  });

  it("keeps the passes of two workflows on one endpoint to one probe, each applying its result", async () => {
    const t = testStore();
    const s = t.store.getState();
    const ids = ["A", "B"].map((name) => {
      const id = s.createWorkflow(name);
      s.addNode(id, newNode({ healthEndpoint: "http://h/shared" }));
      return id;
    });
    const p = heldProbe();
    const deps = {
      workflows: t.store,
      tokens: () => ({ vercel: "", render: "", resend: "", koyeb: "", github: "" }),
      send: () => Promise.reject(new Error("the shared probe sends")),
      probe: shareProbes(p.probe),
      notify: () => {},
      isDragging: () => false,
      alerts: createAlertBook(),
    };
    const passes = Promise.all(ids.map((id) => runCheckPass(id, deps)));
    await settle();
    expect(p.sent).toHaveLength(1);
    p.sent[0].answer({ latencyMs: 90, status: 200 });
    await passes;
    const latencies = ids.map((id) => findWorkflow(t.store.getState(), id)!.nodes[0].latencyMs);
    expect(latencies).toEqual([90, 90]);
  });
});
