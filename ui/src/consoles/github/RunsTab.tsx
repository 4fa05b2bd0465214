import { ChevronDown, ChevronUp, Filter, PlayCircle, RotateCcw, X } from "lucide-react";
import { useState } from "react";
import { failureOf } from "../../providers/failure";
import { failureReason } from "../../providers/failureText";
import { runDurationMs, type GithubJob, type GithubRun, type RunFilter } from "../../providers/github/actions";
import { useGithubBranches, useGithubRepos } from "../../providers/queries";
import { useGithubCancelRun, useGithubRerun, useGithubRunJobs, useGithubRuns, useRunFollowed, useWatchedRepos } from "../../providers/github/runs";
import { ActionButton, agoEn, FilterChip, loadedEmpty, PlaceholderRows, QueryFailure, withCount } from "../shared";
import { durationText, runLook, STATUS_CHOICES } from "./runs";

/** What a refused write says: the provider's own reason, or when a limit stopped it, until when. */
function refusalOf(error: unknown): string {
  const failure = failureOf(error);
  return failure.kind === "rate-limited" ? failureReason("github", failure) : error instanceof Error ? error.message : String(error);
}

function Steps({ job }: { job: GithubJob }) {
  return (
    <li className="github-job">
      <p className={`github-job__name github-run--${runLook(job).tone}`}>
        {job.name} <span className="github-job__state">{runLook(job).text}</span>
      </p>
      {job.steps.length > 0 && (
        <ol className="github-steps">
          {job.steps.map((step) => (
            <li key={step.number} className={`github-step github-run--${runLook(step).tone}`}>
              <span className="truncate">{step.name}</span>
              <span className="github-job__state">{runLook(step).text}</span>
            </li>
          ))}
        </ol>
      )}
    </li>
  );
}

function RunJobs({ run }: { run: GithubRun }) {
  const jobs = useGithubRunJobs(run);
  return (
    <div className="github-run__jobs" aria-label={`Jobs of run #${run.runNumber}`}>
      <QueryFailure provider="github" query={jobs} />
      {jobs.isPending ? (
        <PlaceholderRows count={2} />
      ) : loadedEmpty(jobs, jobs.data?.length ?? 0) ? (
        <p className="console-empty">Sin jobs</p>
      ) : (
        <ul className="github-jobs">{jobs.data?.map((job) => <Steps key={job.id} job={job} />)}</ul>
      )}
    </div>
  );
}

function RunRow({ run, open, onToggle }: { run: GithubRun; open: boolean; onToggle: () => void }) {
  const rerun = useGithubRerun();
  const cancel = useGithubCancelRun();
  const followed = useRunFollowed(run);
  const look = runLook(run);
  const duration = runDurationMs(run, Date.now());
  const refused = rerun.error ?? cancel.error;
  return (
    <li className="github-run-entry">
      <div
        className={`github-run github-run--${look.tone}`}
        data-run={run.id}
        role="button"
        tabIndex={0}
        aria-expanded={open}
        onClick={onToggle}
        onKeyDown={(event) => (event.key === "Enter" || event.key === " ") && event.target === event.currentTarget && onToggle()}
      >
        <span className="github-run__state">{look.text}</span>
        <span className="github-run__text">
          <span className="github-run__title truncate">
            {run.workflow} #{run.runNumber}
            {run.attempt > 1 && <span className="github-run__attempt"> (attempt {run.attempt})</span>}
          </span>
          <span className="github-run__line">
            <span className="github-mono">{run.branch || "—"}</span>
            <span className="github-mono">{run.sha.slice(0, 7)}</span>
            <span className="truncate">{run.commitLine || "—"}</span>
          </span>
        </span>
        <span className="github-run__meta">
          <span>{run.actor ?? "—"}</span>
          <span className="github-mono">{duration === undefined ? "—" : durationText(duration)}</span>
          <span>{run.startedAt ? agoEn(run.startedAt) : ""}</span>
        </span>
        <span className="github-run__actions">
          {followed && <span className="github-run__followed">Siguiendo…</span>}
          {run.status === "completed" ? (
            <ActionButton label="Re-run" icon={RotateCcw} variant="primary" confirm run={() => rerun.mutateAsync(run)} />
          ) : (
            <ActionButton label="Cancel" icon={X} variant="danger" confirm run={() => cancel.mutateAsync(run)} />
          )}
          {open ? <ChevronUp size={14} aria-hidden="true" /> : <ChevronDown size={14} aria-hidden="true" />}
        </span>
      </div>
      {refused && (
        <p className="console-form-error" role="alert">
          {refusalOf(refused)}
        </p>
      )}
      {open && <RunJobs run={run} />}
    </li>
  );
}

function Runs({ repo }: { repo: string }) {
  const [filter, setFilter] = useState<RunFilter>({});
  const [open, setOpen] = useState<number | undefined>();
  const runs = useGithubRuns(repo, filter);
  const branches = useGithubBranches(repo).data ?? [];
  const items = runs.data?.items ?? [];
  return (
    <>
      <div className="filter-bar">
        <Filter size={14} aria-hidden="true" className="filter-bar__icon" />
        {STATUS_CHOICES.map(([status, label]) => (
          <FilterChip key={label} pressed={(filter.status ?? "") === status} onPress={() => setFilter((f) => ({ ...f, status: status || undefined }))}>
            {label}
          </FilterChip>
        ))}
        <span className="filter-bar__divider" />
        <select
          className="console-input github-select"
          aria-label="Branch"
          value={filter.branch ?? ""}
          onChange={(event) => setFilter((f) => ({ ...f, branch: event.target.value || undefined }))}
        >
          <option value="">All branches</option>
          {branches.map((b) => (
            <option key={b.name} value={b.name}>
              {b.name}
            </option>
          ))}
        </select>
      </div>
      <h2 className="github-heading">
        <PlayCircle size={15} aria-hidden="true" /> {withCount("Runs", runs.data === undefined ? undefined : items.length, runs.data?.more)}
      </h2>
      <QueryFailure provider="github" query={runs} />
      {runs.isPending ? (
        <PlaceholderRows count={5} />
      ) : loadedEmpty(runs, items.length) ? (
        <p className="console-empty">Sin ejecuciones</p>
      ) : (
        <ul className="github-runs">
          {items.map((run) => (
            <RunRow key={run.id} run={run} open={open === run.id} onToggle={() => setOpen((id) => (id === run.id ? undefined : run.id))} />
          ))}
        </ul>
      )}
    </>
  );
}

/**
 * The newest Actions runs of one repository: the one picked in Repos, else the most recently
 * pushed of the watched ones (whose failed runs the feed tells).
 */
export function RunsTab({ repo, onRepo }: { repo?: string; onRepo: (fullName: string) => void }) {
  const repos = useGithubRepos();
  const watched = useWatchedRepos();
  const shown = repo ?? watched[0];
  if (shown === undefined) {
    return (
      <section>
        <QueryFailure provider="github" query={repos} />
        {repos.isPending ? <PlaceholderRows count={5} /> : loadedEmpty(repos, 0) && <p className="console-empty">Sin repositorios</p>}
      </section>
    );
  }
  const choices = watched.includes(shown) ? watched : [shown, ...watched];
  return (
    <section>
      <div className="github-heading">
        <select className="console-input github-select" aria-label="Repository" value={shown} onChange={(event) => onRepo(event.target.value)}>
          {choices.map((fullName) => (
            <option key={fullName} value={fullName}>
              {fullName}
            </option>
          ))}
        </select>
      </div>
      <Runs key={shown} repo={shown} />
    </section>
  );
}
