import { beforeEach, describe, expect, it, vi } from "vitest";
import { VercelClient as V, canPromoteVercel, canRollBackVercel, toDeployment } from "./client";
import { recorder } from "../testing/recordingTransport";
import { failureOf } from "../failure";
import notReady from "../testing/samples/vercel/error-409-promote.json";

vi.mock("../rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch }));

const BASE = __TORVANE_ORIGINS__.vercel;

beforeEach(() => recorder.reset());

describe("Vercel promote and rollback", () => {
  it.each([
    ["promote", () => V.promoteDeployment({ token: "v", teamId: "team_1" }, "prj_1", "dpl_2"), "/v10/projects/prj_1/promote/dpl_2?teamId=team_1"],
    ["rollback", () => V.rollbackDeployment("v", "prj_1", "dpl_3"), "/v1/projects/prj_1/rollback/dpl_3"],
  ])("%s posts without a body and takes an empty 201", async (_name, call, path) => {
    recorder.answer(201, "");
    await call();
    expect(recorder.last).toMatchObject({ method: "POST", url: BASE + path, body: undefined });
  });

  it("a refusal is a typed status carrying the provider's words", async () => {
    recorder.answer(409, notReady);
    const error = await V.promoteDeployment("v", "prj_1", "dpl_2").catch((e: unknown) => e);
    expect(failureOf(error)).toEqual({ kind: "status", status: 409 });
    expect(String((error as Error).message)).toContain(notReady.error.message);
  });

  it.each([
    ["a ready preview", { readyState: "READY", target: null }, true, false],
    ["a building preview", { readyState: "BUILDING", target: null }, false, false],
    ["the production deployment served now", { readyState: "READY", target: "production" }, false, false],
    ["an earlier production deployment", { readyState: "READY", target: "production", isRollbackCandidate: true }, false, true],
    ["a failed earlier production deployment", { readyState: "ERROR", target: "production", isRollbackCandidate: true }, false, false],
  ])("%s: promote %s, rollback %s", (_case, raw, promote, rollback) => {
    const d = toDeployment({ uid: "dpl_1", ...raw });
    expect([canPromoteVercel(d), canRollBackVercel(d)]).toEqual([promote, rollback]);
  });
});
