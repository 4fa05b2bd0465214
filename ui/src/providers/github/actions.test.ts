import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { recorder } from "../testing/recordingTransport";
import cancelRefused from "../testing/samples/github/error-409-cancel.json";
import rateLimit from "../testing/samples/github/error-403-rate-limit.json";
import jobs from "../testing/samples/github/jobs-list.json";
import runs from "../testing/samples/github/runs-list.json";
import { GithubActions as A, isRunFailed, runDurationMs, type GithubRun } from "./actions";

vi.mock("../rateLimitedFetch", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../rateLimitedFetch")>()),
  rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch,
}));

const BASE = __TORVANE_ORIGINS__.github;
const REPO = "octo-org/octo-repo";

beforeEach(() => {
  recorder.reset();
  resetAppStore();
  useAppStore.getState().setToken("github", "ghp_one");
});

describe("GitHub Actions requests", () => {
  it.each([
    ["every run", () => A.listRuns(REPO), "GET", "/actions/runs?per_page=20"],
    ["a branch's failures", () => A.listRuns(REPO, { branch: "feature/search", status: "failure" }), "GET", "/actions/runs?per_page=20&branch=feature%2Fsearch&status=failure"],
    ["one run", () => A.getRun(REPO, 7), "GET", "/actions/runs/7"],
    ["a run's jobs", () => A.listJobs(REPO, 7), "GET", "/actions/runs/7/jobs?per_page=100"],
    ["a re-run", () => A.rerun(REPO, 7), "POST", "/actions/runs/7/rerun"],
    ["a cancel", () => A.cancel(REPO, 7), "POST", "/actions/runs/7/cancel"],
  ])("%s goes to its documented path with the token and no body", async (_case, call, method, path) => {
    await call().catch(() => undefined);
    expect(recorder.last).toMatchObject({ method, url: `${BASE}/repos/${REPO}${path}`, body: undefined });
    expect(recorder.last.headers).toMatchObject({ Authorization: "Bearer ghp_one", "X-GitHub-Api-Version": "2022-11-28" });
  });

  it("reads the runs the views show, documented nulls kept as absent", async () => {
    recorder.answer(200, runs);
    const { items, more } = await A.listRuns(REPO);
    expect(more).toBe(false);
    expect(items[0]).toEqual({
      id: 30433642,
      repo: REPO,
      workflow: "Build",
      runNumber: 562,
      attempt: 1,
      branch: "master",
      sha: "acb5820ced9479c074f688cc328bf03f341a511d",
      commitLine: "Update README.md",
      actor: "octocat",
      status: "completed",
      conclusion: "failure",
      startedAt: "2020-01-22T19:33:08Z",
      updatedAt: "2020-01-22T19:36:41Z",
      htmlUrl: "https://github.com/octo-org/octo-repo/actions/runs/30433642",
    });
    expect(items.map((run) => [run.status, run.conclusion])).toEqual([["completed", "failure"], ["in_progress", null], ["queued", null]]);
    // A run without a head commit or an actor (queued by a schedule).
    expect(items[2]).toMatchObject({ commitLine: "", actor: undefined });
  });

  it("says more exist when the provider counts more runs than the page holds", async () => {
    recorder.answer(200, { ...runs, total_count: 240 });
    expect((await A.listRuns(REPO)).more).toBe(true);
  });

  it("reads a run's jobs with their steps' conclusions", async () => {
    recorder.answer(200, jobs);
    const [build, deploy] = await A.listJobs(REPO, 30433642);
    expect(build.conclusion).toBe("failure");
    expect(build.steps.map((s) => [s.number, s.name, s.conclusion])).toEqual([
      [1, "Set up job", "success"],
      [2, "Run actions/checkout@v2", "success"],
      [3, "Run npm test", "failure"],
      [4, "Upload coverage", "skipped"],
    ]);
    expect(deploy).toEqual({ id: 399444497, name: "deploy", status: "queued", conclusion: null, steps: [] });
  });

  it.each([
    ["runs without workflow_runs", () => A.listRuns(REPO), { total_count: 0 }],
    ["runs as a bare list", () => A.listRuns(REPO), runs.workflow_runs],
    ["jobs without jobs", () => A.listJobs(REPO, 1), { status: "ok" }],
    ["a run without its id", () => A.getRun(REPO, 1), { status: "completed" }],
  ])("a success holding %s is malformed, never an empty list", async (_case, call, body) => {
    recorder.answer(200, body);
    await expect(call()).rejects.toMatchObject({ failure: { kind: "malformed" } });
  });

  it.each([
    ["rerun", 201, ""],
    ["cancel", 202, ""],
    ["cancel", 202, "{}"],
  ] as const)("%s takes the provider's %i without a body", async (write, status, body) => {
    recorder.answer(status, body);
    await expect(A[write](REPO, 1)).resolves.toBeUndefined();
  });

  it("a refused cancel tells the provider's reason, typed by its status", async () => {
    recorder.answer(409, cancelRefused);
    const refusal = A.cancel(REPO, 1);
    await expect(refusal).rejects.toMatchObject({ failure: { kind: "status", status: 409 } });
    await expect(refusal).rejects.toHaveProperty("message", "GitHub API error: 409: Cannot cancel a workflow run that is completed.");
  });

  it("a write stopped by the hourly limit is a rate limit with its reset time", async () => {
    recorder.answer(403, rateLimit, { "x-ratelimit-remaining": "0", "x-ratelimit-reset": "4102444800" });
    await expect(A.rerun(REPO, 1)).rejects.toMatchObject({ failure: { kind: "rate-limited", retryAt: 4102444800_000 } });
  });
});

describe("a run's figures", () => {
  const run = (status: string, conclusion: string | null, startedAt?: string, updatedAt?: string) =>
    ({ status, conclusion, startedAt, updatedAt }) as Pick<GithubRun, "status" | "conclusion" | "startedAt" | "updatedAt">;
  const now = Date.parse("2020-01-22T20:10:00Z");

  it.each([
    ["a completed run: start to last update", run("completed", "success", "2020-01-22T20:00:00Z", "2020-01-22T20:03:30Z"), 210_000],
    ["a running one: so far", run("in_progress", null, "2020-01-22T20:05:00Z", "2020-01-22T20:06:00Z"), 300_000],
    ["one not started", run("queued", null), undefined],
    ["a completed one without its end", run("completed", "success", "2020-01-22T20:00:00Z"), undefined],
  ])("duration of %s", (_case, r, expected) => expect(runDurationMs(r, now)).toBe(expected));

  it.each([
    ["failure", "completed", "failure", true],
    ["timed out", "completed", "timed_out", true],
    ["startup failure", "completed", "startup_failure", true],
    ["success", "completed", "success", false],
    ["cancelled by someone", "completed", "cancelled", false],
    ["still running", "in_progress", null, false],
  ])("%s counts as failed: %s", (_case, status, conclusion, failed) => expect(isRunFailed({ status, conclusion })).toBe(failed));
});
