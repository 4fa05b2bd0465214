import { QueryObserver, useQueries, useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { create } from "zustand";
import { useAppStore } from "../../core/appStore";
import { notify } from "../../core/notices";
import { definition, present, taggedTokenOf, useAction, useTaggedToken, type TaggedToken } from "../queries/shared";
import { pollAfterLimit } from "../queryClient";
import { GithubActions, isRunFailed, isRunFinished, type GithubRun, type RunFilter } from "./actions";
import { useGithubRepos } from "./queries";

/**
 * The repositories whose runs are watched: the user's most recently pushed ones, the same the
 * Runs tab opens on. Their unfiltered lists are shared by the tab, the feed and its notices.
 */
export const WATCHED_REPOS = 5;

/** A re-run is asked for this often until it ends. */
export const FOLLOW_POLL_S = 10;

export const githubRunQueries = {
  runs: ({ tag }: TaggedToken, repo?: string, filter: RunFilter = {}) =>
    definition(
      ["github", "runs", tag, repo, filter.branch ?? "", filter.status ?? ""],
      ({ signal }) => GithubActions.listRuns(repo!, filter, signal),
      present(repo),
      { stale: 30 },
    ),
  run: ({ tag }: TaggedToken, repo: string, runId: number) =>
    definition(["github", "run", tag, repo, runId], ({ signal }) => GithubActions.getRun(repo, runId, signal), true, { stale: 0 }),
  /** By attempt: a re-run's jobs are other jobs. */
  jobs: ({ tag }: TaggedToken, run?: Pick<GithubRun, "repo" | "id" | "attempt">) =>
    definition(
      ["github", "jobs", tag, run?.repo, run?.id, run?.attempt],
      ({ signal }) => GithubActions.listJobs(run!.repo, run!.id, signal),
      present(run),
      { stale: 30, poll: 30 },
    ),
};

/** The prefix of every runs list of one repository, whatever its filters. */
const repoRunsKey = (tag: string, repo: string) => ["github", "runs", tag, repo];

export const useGithubRuns = (repo: string | undefined, filter: RunFilter) =>
  useQuery(githubRunQueries.runs(useTaggedToken("github"), repo, filter));

export const useGithubRunJobs = (run?: GithubRun) => useQuery(githubRunQueries.jobs(useTaggedToken("github"), run));

/** The watched repositories: the first of the user's repositories, newest push first. */
export function useWatchedRepos(): string[] {
  const repos = useGithubRepos().data;
  return useMemo(() => (repos ?? []).slice(0, WATCHED_REPOS).map((repo) => repo.full_name), [repos]);
}

const NO_RUNS: GithubRun[] = [];

/** The newest runs of every watched repository; undefined until one of the lists loaded. */
export function useWatchedRuns(): GithubRun[] | undefined {
  const tagged = useTaggedToken("github");
  const repos = useWatchedRepos();
  return useQueries({
    queries: repos.map((repo) => githubRunQueries.runs(tagged, repo)),
    combine: (results) => (results.some((result) => result.data !== undefined) ? results.flatMap((result) => result.data?.items ?? NO_RUNS) : undefined),
  });
}

const followKey = (run: Pick<GithubRun, "repo" | "id">) => `${run.repo}#${run.id}`;

/** The runs being followed, by "repo#id", for their rows to say so. */
const useFollowed = create<{ keys: ReadonlySet<string> }>(() => ({ keys: new Set() }));

function setFollowed(run: GithubRun, on: boolean): void {
  useFollowed.setState(({ keys }) => {
    const next = new Set(keys);
    if (on) next.add(followKey(run));
    else next.delete(followKey(run));
    return { keys: next };
  });
}

/** Whether the run is being followed to its end. */
export const useRunFollowed = (run: Pick<GithubRun, "repo" | "id">): boolean => useFollowed(({ keys }) => keys.has(followKey(run)));

/** The desktop and history record of a followed run's end. */
export function runEndNotice(run: GithubRun) {
  const outcome = run.conclusion ?? "completed";
  return {
    service: "github",
    severity: isRunFailed(run) ? ("error" as const) : run.conclusion === "success" ? ("success" as const) : ("warning" as const),
    title: `GitHub — ${run.workflow} #${run.runNumber} ${outcome}`,
    body: `${run.repo} · ${run.branch}: the re-run ended ${outcome}.`,
    cause: `github-run:${followKey(run)}`,
    target: "console:github",
  };
}

/** Whether `run` is the end of the attempt that came after `fromAttempt`; the old attempt's end is no news. */
export const ended = (run: GithubRun | undefined, fromAttempt: number): run is GithubRun =>
  run !== undefined && isRunFinished(run) && run.attempt > fromAttempt;

/**
 * Asks for a re-run run every 10 s until its new attempt ends, wherever the user goes meanwhile;
 * its end is told through the notices (a desktop notification where they are on) and the
 * repository's lists are asked again.
 */
export function followRun(client: QueryClient, tagged: TaggedToken, run: GithubRun): void {
  const poll = pollAfterLimit(FOLLOW_POLL_S * 1000);
  const observer = new QueryObserver(client, {
    ...githubRunQueries.run(tagged, run.repo, run.id),
    refetchInterval: (query) => (ended(query.state.data, run.attempt) ? false : poll(query)),
    refetchIntervalInBackground: true,
  });
  setFollowed(run, true);
  const stop = observer.subscribe(({ data }) => {
    if (!ended(data, run.attempt)) return;
    stop();
    setFollowed(run, false);
    notify(runEndNotice(data));
    void client.invalidateQueries({ queryKey: repoRunsKey(tagged.tag, run.repo) });
  });
}

/** Re-runs a run, refreshes its repository's lists, and follows it to its end. */
export function useGithubRerun() {
  const client = useQueryClient();
  return useAction(
    "github",
    async (_token, run: GithubRun) => {
      await GithubActions.rerun(run.repo, run.id);
      followRun(client, taggedTokenOf("github", useAppStore.getState()), run);
    },
    (tag, run) => [repoRunsKey(tag, run.repo)],
  );
}

export const useGithubCancelRun = () =>
  useAction("github", (_token, run: GithubRun) => GithubActions.cancel(run.repo, run.id), (tag, run) => [repoRunsKey(tag, run.repo)]);
