import { answersOf, list, optionalNumber, optionalText, record, text } from "../clientSupport";
import type { Listing } from "../listing";
import { githubAnswer } from "./client";

/** A workflow run as the Runs tab, the feed and the follower read it. */
export interface GithubRun {
  id: number;
  /** The repository's `owner/name`, which the run's own paths are built from. */
  repo: string;
  workflow: string;
  runNumber: number;
  /** Grows with every re-run of the same run. */
  attempt: number;
  branch: string;
  sha: string;
  /** The first line of the head commit's message. */
  commitLine: string;
  actor?: string;
  /** queued, in_progress, completed, waiting, requested, pending. */
  status: string;
  /** success, failure, cancelled, timed_out, …; null until the run completes. */
  conclusion: string | null;
  startedAt?: string;
  updatedAt?: string;
  htmlUrl: string;
}

export interface GithubStep {
  number: number;
  name: string;
  status: string;
  conclusion: string | null;
}

export interface GithubJob {
  id: number;
  name: string;
  status: string;
  conclusion: string | null;
  steps: GithubStep[];
}

/** The list's filters as the provider takes them; `status` also takes a conclusion (failure, success…). */
export interface RunFilter {
  branch?: string;
  status?: string;
}

/** How many of a repository's newest runs one list holds. */
export const RUNS_PER_PAGE = 20;

const answers = answersOf("github");

const conclusionOf = (value: unknown): string | null => (typeof value === "string" ? value : null);
const firstLine = (message: string): string => message.split("\n", 1)[0];

function toRun(raw: unknown, repo: string): GithubRun {
  const r = record(raw);
  const commit = record(r.head_commit);
  return {
    id: optionalNumber(r.id) ?? 0,
    repo,
    workflow: text(r.name) || text(r.display_title),
    runNumber: optionalNumber(r.run_number) ?? 0,
    attempt: optionalNumber(r.run_attempt) ?? 1,
    branch: text(r.head_branch),
    sha: text(r.head_sha),
    commitLine: firstLine(text(commit.message)),
    actor: optionalText(record(r.actor).login),
    status: text(r.status),
    conclusion: conclusionOf(r.conclusion),
    startedAt: optionalText(r.run_started_at) ?? optionalText(r.created_at),
    updatedAt: optionalText(r.updated_at),
    htmlUrl: text(r.html_url),
  };
}

function toStep(raw: unknown): GithubStep {
  const s = record(raw);
  return { number: optionalNumber(s.number) ?? 0, name: text(s.name), status: text(s.status), conclusion: conclusionOf(s.conclusion) };
}

function toJob(raw: unknown): GithubJob {
  const j = record(raw);
  return { id: optionalNumber(j.id) ?? 0, name: text(j.name), status: text(j.status), conclusion: conclusionOf(j.conclusion), steps: list(j.steps).map(toStep) };
}

export function runsPath(repo: string, { branch, status }: RunFilter = {}): string {
  const query = new URLSearchParams({ per_page: String(RUNS_PER_PAGE) });
  if (branch) query.set("branch", branch);
  if (status) query.set("status", status);
  return `/repos/${repo}/actions/runs?${query}`;
}

const runPath = (repo: string, runId: number) => `/repos/${repo}/actions/runs/${runId}`;

async function document(path: string, signal?: AbortSignal): Promise<unknown> {
  return answers.document(await githubAnswer(path, { signal }));
}

/** A write the provider answers without a body (201 for a re-run, 202 for a cancel). */
async function write(path: string): Promise<void> {
  await answers.optionalDocument(await githubAnswer(path, { method: "POST" }));
}

export const GithubActions = {
  /** The newest runs; `more` when the provider counts more than the page holds. */
  async listRuns(repo: string, filter: RunFilter = {}, signal?: AbortSignal): Promise<Listing<GithubRun>> {
    const doc = await document(runsPath(repo, filter), signal);
    const items = answers.list(doc, "workflow_runs").map((raw) => toRun(raw, repo));
    return { items, more: (optionalNumber(answers.object(doc).total_count) ?? 0) > items.length };
  },
  getRun: async (repo: string, runId: number, signal?: AbortSignal): Promise<GithubRun> =>
    toRun(answers.identified(await document(runPath(repo, runId), signal), "id"), repo),
  async listJobs(repo: string, runId: number, signal?: AbortSignal): Promise<GithubJob[]> {
    return answers.list(await document(`${runPath(repo, runId)}/jobs?per_page=100`, signal), "jobs").map(toJob);
  },
  rerun: (repo: string, runId: number) => write(`${runPath(repo, runId)}/rerun`),
  cancel: (repo: string, runId: number) => write(`${runPath(repo, runId)}/cancel`),
};

const FAILED_CONCLUSIONS = new Set(["failure", "timed_out", "startup_failure"]);

/** A run that ended without doing its work; a cancelled one was stopped on purpose. */
export const isRunFailed = (run: Pick<GithubRun, "status" | "conclusion">): boolean =>
  run.status === "completed" && run.conclusion !== null && FAILED_CONCLUSIONS.has(run.conclusion);

export const isRunFinished = (run: Pick<GithubRun, "status">): boolean => run.status === "completed";

/** How long the run took, or has taken so far while it is not finished; undefined before it started. */
export function runDurationMs(run: Pick<GithubRun, "status" | "startedAt" | "updatedAt">, now: number): number | undefined {
  const start = Date.parse(run.startedAt ?? "");
  if (Number.isNaN(start)) return undefined;
  const end = isRunFinished(run) ? Date.parse(run.updatedAt ?? "") : now;
  return Number.isNaN(end) ? undefined : Math.max(0, end - start);
}
