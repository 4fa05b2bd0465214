import { beforeEach, describe, expect, it, vi } from "vitest";
import { RenderClient as R, canRollBackRenderDeploy, renderDeployState } from "./client";
import { recorder } from "../testing/recordingTransport";
import { fakeResponse } from "../testing/fakeResponse";
import { failureOf } from "../failure";
import logsPage from "../testing/samples/render/logs-list.json";
import logsLast from "../testing/samples/render/logs-list-last.json";
import rollbackRefused from "../testing/samples/render/error-400-rollback.json";
import rolledBack from "../testing/samples/render/rollback-201.json";

vi.mock("../rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch }));

const BASE = `${__TORVANE_ORIGINS__.render}/v1`;
const T = "rnd_1";
const request = { ownerId: "tea-1", serviceId: "srv-1", level: "", text: "", wanted: 500 };

beforeEach(() => recorder.reset());

describe("Render logs", () => {
  it.each([
    ["every level and text", request, "ownerId=tea-1&resource=srv-1&direction=backward&limit=100"],
    ["a level and a text", { ...request, level: "error", text: " timed out " }, "ownerId=tea-1&resource=srv-1&direction=backward&limit=100&level=error&text=timed+out"],
  ])("asks for the newest page with %s", async (_case, logs, query) => {
    recorder.answer(200, logsLast);
    await R.listLogs(T, logs);
    expect(recorder.last.url).toBe(`${BASE}/logs?${query}`);
  });

  it("reads the older windows the provider names until it has no more, each line with its level", async () => {
    recorder.route((r) => fakeResponse(200, r.url.includes("endTime=") ? logsLast : logsPage));
    const { items, more } = await R.listLogs(T, request);
    expect(recorder.requests[1].url).toContain(`startTime=${encodeURIComponent(logsPage.nextStartTime)}&endTime=${encodeURIComponent(logsPage.nextEndTime)}`);
    expect(items).toEqual([
      { id: "TESTlog0002", at: "2026-08-20T11:59:59Z", level: "error", text: "Error: connect ECONNREFUSED 10.0.0.12:6379" },
      { id: "TESTlog0001", at: "2026-08-20T11:59:30Z", level: "", text: "GET /healthz 200" },
      { id: "TESTlog0000", at: "2026-08-20T10:00:01Z", level: "info", text: "Server listening on :10000" },
    ]);
    expect(more).toBe(false);
  });

  it("stops at the lines wanted and says the provider holds more", async () => {
    recorder.answer(200, logsPage);
    const { items, more } = await R.listLogs(T, { ...request, wanted: 3 });
    expect([items.length, more, recorder.requests.length]).toEqual([3, true, 2]);
  });

  it.each([
    ["a bare list", logsPage.logs],
    ["no logs member", { hasMore: false }],
  ])("a success with %s is malformed", async (_case, doc) => {
    recorder.answer(200, doc);
    await expect(R.listLogs(T, request)).rejects.toSatisfy((e) => failureOf(e).kind === "malformed");
  });

  it("a limit keeps its reset time", async () => {
    recorder.answer(429, { message: "rate limit exceeded" }, { "Retry-After": "30" });
    const failure = failureOf(await R.listLogs(T, request).catch((e: unknown) => e));
    expect(failure.kind).toBe("rate-limited");
    expect(failure.kind === "rate-limited" && failure.retryAt).toBeGreaterThan(Date.now());
  });
});

describe("Render rollback", () => {
  it("posts the deploy to roll back to", async () => {
    recorder.answer(201, rolledBack);
    await R.rollbackDeploy(T, "srv-1", "dep-2");
    expect(recorder.last).toMatchObject({ method: "POST", url: `${BASE}/services/srv-1/rollback`, body: '{"deployId":"dep-2"}' });
  });

  it("a refusal is a typed status carrying the provider's words", async () => {
    recorder.answer(400, rollbackRefused);
    const error = await R.rollbackDeploy(T, "srv-1", "dep-3").catch((e: unknown) => e);
    expect(failureOf(error)).toEqual({ kind: "status", status: 400 });
    expect(error).toHaveProperty("message", `Render rollback error 400: ${rollbackRefused.message}`);
  });

  it.each([
    ["deactivated", true],
    ["live", false],
    ["build_failed", false],
    ["canceled", false],
    ["update_in_progress", false],
  ])("a %s deploy can be rolled back to: %s", (status, expected) => {
    expect(canRollBackRenderDeploy({ state: renderDeployState(status) })).toBe(expected);
  });
});
