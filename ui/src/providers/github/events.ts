import type { FeedRule, ProviderEvent } from "../events";
import { isRunFailed, type GithubRun } from "./actions";

/** Only the fields the feed reads; the client's runs fit this shape. */
export type FeedGithubRun = Pick<GithubRun, "id" | "repo" | "workflow" | "runNumber" | "attempt" | "branch" | "sha" | "status" | "conclusion" | "startedAt" | "updatedAt">;

/** A failed run of a watched repository, one event per attempt: a re-run that fails again is news again. */
function githubEvent(run: FeedGithubRun): ProviderEvent | null {
  if (!isRunFailed(run)) return null;
  return {
    id: `github-run-${run.id}-${run.attempt}`,
    timestamp: run.updatedAt ?? run.startedAt ?? "",
    source: "github",
    item: run.repo,
    severity: "error",
    title: `GitHub — ${run.repo} ${run.workflow} failed`,
    description: `Run #${run.runNumber} on ${run.branch || "—"} (${run.sha.slice(0, 7)}) ended ${run.conclusion}.`,
  };
}

export const githubFeed: FeedRule<FeedGithubRun> = { input: "githubRuns", eventOf: githubEvent };
