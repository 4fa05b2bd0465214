import { useQuery, type UseQueryResult } from "@tanstack/react-query";
import { ExternalLink as LinkIcon, GitBranch, GitCommitHorizontal, Search, X } from "lucide-react";
import { motion } from "../../core/motion";
import { useState, type ReactNode } from "react";
import { buildDuration, compactAge, dateFormatter } from "../../core/timeTexts";
import { useVercelDeployment, useVercelDeploymentAliases, useVercelDeploymentEvents, vercelQueries } from "../../providers/queries";
import { useTaggedToken } from "../../providers/queries/shared";
import type { VercelBuildEvent, VercelDeployment, VercelLogEntry } from "../../providers/vercel/client";
import { ExternalLink } from "../../core/ExternalLink";
import { CopyButton, failedWithoutData, firstFailure, loadedEmpty, PlaceholderRows, QueryFailure, UNFOLD, withCount } from "../shared";
import { ReleaseActions } from "./ReleaseActions";
import { branchUrl, BUILD_LOG_COLORS, logFilter, lookup, RUNTIME_LOG_COLORS, stateColor, statusCodeColor } from "./deployments";

/** The user's local time of day, as toLocaleTimeString() writes it. */
const logTime = dateFormatter(undefined, { hour: "numeric", minute: "numeric", second: "numeric" });

function Fact({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="fact">
      <span className="fact__label">{label}</span>
      <span className="fact__value mono">{children}</span>
    </div>
  );
}

function Facts({ d }: { d: VercelDeployment }) {
  return (
    <div className="facts">
      <Fact label="State">
        <span style={{ color: stateColor(d.readyState) }}>{d.readyState}</span>
      </Fact>
      <Fact label="Target">{d.target ?? "—"}</Fact>
      <Fact label="Created">{compactAge(d.createdAt)} ago</Fact>
      <Fact label="Duration">{buildDuration(d.buildingAt, d.readyAt)}</Fact>
      <Fact label="URL">
        {d.url ? (
          <>
            <ExternalLink href={`https://${d.url}`} className="console-link truncate">
              {d.url}
            </ExternalLink>
            <CopyButton text={`https://${d.url}`} what="la URL" />
          </>
        ) : (
          "—"
        )}
      </Fact>
      <Fact label="Version">v{d.version ?? "—"}</Fact>
      <Fact label="Plan">{d.plan ?? "—"}</Fact>
      {d.creator?.username && <Fact label="Creator">{d.creator.username}</Fact>}
    </div>
  );
}

function CommitCard({ meta }: { meta: NonNullable<VercelDeployment["meta"]> }) {
  const { githubCommitMessage: message, githubCommitRef: branch, githubCommitOrg: owner, githubCommitRepo: repo } = meta;
  return (
    <div className="commit-card">
      <GitCommitHorizontal size={16} aria-hidden="true" className="commit-card__icon" />
      <div className="commit-card__texts">
        <p className="commit-card__message">{message}</p>
        <p className="commit-card__line">
          {branch && <span className="mono">{branch}</span>}
          {owner && repo && ` · ${owner}/${repo}`}
        </p>
      </div>
      {branch && (
        <ExternalLink href={branchUrl(meta, branch)} className="icon-button" aria-label="Open the branch on GitHub">
          <LinkIcon size={13} />
        </ExternalLink>
      )}
    </div>
  );
}

function BuildLogs({ query, filter }: { query: UseQueryResult<VercelBuildEvent[], unknown>; filter: string }) {
  const events = logFilter(query.data ?? [], filter);
  if (query.isLoading) return <PlaceholderRows count={10} kind="line" />;
  if (loadedEmpty(query, events.length)) return <p className="log-box__empty" lang="en">{filter !== "" ? "No logs match your filter" : "No build logs available"}</p>;
  return events.map((event, index) => {
    const color = lookup(BUILD_LOG_COLORS, event.type, "var(--text-faint)");
    return (
      <p key={event.id || index} className="log-line" style={{ color }}>
        <span className="log-line__dot" style={{ background: lookup(BUILD_LOG_COLORS, event.type, "var(--text-dim)") }} />
        <span className="log-line__text">{event.text}</span>
      </p>
    );
  });
}

function RuntimeLogs({ query }: { query: UseQueryResult<VercelLogEntry[], unknown> }) {
  const entries = query.data ?? [];
  if (query.isLoading) return <PlaceholderRows count={5} kind="line" />;
  if (loadedEmpty(query, entries.length)) return <p className="log-box__empty" lang="en">No runtime logs available</p>;
  return entries.map((entry, index) => (
    <p key={entry.id || index} className="log-line" style={{ color: lookup(RUNTIME_LOG_COLORS, entry.type, "var(--text-muted)") }}>
      <span className="log-line__time">{logTime(new Date(entry.timestamp))}</span>
      <span className="log-line__text">{entry.message}</span>
      {entry.statusCode !== undefined && entry.statusCode !== null && (
        <span className="log-line__status" style={{ color: statusCodeColor(entry.statusCode) }}>
          {entry.statusCode}
        </span>
      )}
    </p>
  ));
}

/** The deployment's runtime logs as cached, fetched and polled only while `shown`. */
function useRuntimeLogs(uid: string, shown: boolean) {
  const options = vercelQueries.deploymentLogs(useTaggedToken("vercel"), uid);
  return useQuery({ ...options, enabled: options.enabled && shown });
}

type LogKind = "build" | "runtime";

interface LogsProps {
  which: LogKind;
  onWhich: (which: LogKind) => void;
  events: UseQueryResult<VercelBuildEvent[], unknown>;
  runtime: UseQueryResult<VercelLogEntry[], unknown>;
}

function Logs({ which, onWhich, events, runtime }: LogsProps) {
  const [filter, setFilter] = useState("");
  const shown = which === "build" ? events : runtime;
  return (
    <div className="logs">
      <div className="logs__head">
        <div className="logs__switch" role="tablist" lang="en">
          <button type="button" role="tab" aria-selected={which === "build"} className={which === "build" ? "logs__choice logs__choice--active" : "logs__choice"} onClick={() => onWhich("build")}>
            {withCount("Build Logs", events.data?.length)}
          </button>
          <button type="button" role="tab" aria-selected={which === "runtime"} className={which === "runtime" ? "logs__choice logs__choice--active" : "logs__choice"} onClick={() => onWhich("runtime")}>
            {withCount("Runtime Logs", runtime.data?.length)}
          </button>
        </div>
        {which === "build" && (
          <label className="console-search logs__filter">
            <Search size={12} aria-hidden="true" />
            <input className="console-search__input" value={filter} placeholder="Filter logs..." aria-label="Filtrar los build logs" onChange={(e) => setFilter(e.target.value)} />
          </label>
        )}
      </div>
      {/* Logs that could not be read leave no box: the detail's panel tells why. */}
      {!failedWithoutData(shown) && (
        <div className="log-box">{which === "build" ? <BuildLogs query={events} filter={filter} /> : <RuntimeLogs query={runtime} />}</div>
      )}
    </div>
  );
}

/**
 * What one deployment is: facts, commit, aliases and its build and runtime logs; `listed` is the
 * deployment as the list gives it, whose actions the detail offers.
 */
export function DeploymentDetail({ uid, listed, onClose }: { uid: string; listed?: VercelDeployment; onClose: () => void }) {
  const deployment = useVercelDeployment(uid);
  const aliasesQuery = useVercelDeploymentAliases(uid);
  const events = useVercelDeploymentEvents(uid);
  const [which, setWhich] = useState<LogKind>("build");
  // Runtime logs are fetched only while shown; their count reads the cache otherwise.
  const runtime = useRuntimeLogs(uid, which === "runtime");
  // One panel for the detail: the deployment, its aliases, and the logs on show.
  const failure = firstFailure([deployment, aliasesQuery, which === "build" ? events : runtime]);
  const { data: d, isLoading } = deployment;
  const aliases = aliasesQuery.data ?? [];
  return (
    <motion.div
      className="console-detail deployment-detail"
      {...UNFOLD}
    >
      <div className="deployment-detail__inner">
        <div className="deployment-detail__head">
          <GitBranch size={16} aria-hidden="true" />
          <span className="deployment-detail__name">{isLoading ? "Loading..." : d?.name || "Deployment"}</span>
          <span className="deployment-detail__uid mono">{d?.uid || "—"}</span>
          {d?.uid && <CopyButton text={d.uid} what="el ID del deployment" />}
          <span className="deployment-detail__links">
            {listed && <ReleaseActions deployment={listed} />}
            {d && (
              <>
                {d.url && (
                  <ExternalLink href={`https://${d.url}`} className="console-button">
                    <LinkIcon size={12} aria-hidden="true" /> Preview
                  </ExternalLink>
                )}
                {d.inspectorUrl && (
                  <ExternalLink href={d.inspectorUrl} className="console-button">
                    <LinkIcon size={12} aria-hidden="true" /> Inspector
                  </ExternalLink>
                )}
              </>
            )}
            <button type="button" className="icon-button" aria-label="Close detail" onClick={onClose}>
              <X size={14} />
            </button>
          </span>
        </div>
        <QueryFailure provider="vercel" query={failure} />
        {d && <Facts d={d} />}
        {d?.meta?.githubCommitMessage && <CommitCard meta={d.meta} />}
        {aliases.length > 0 && (
          <div className="aliases">
            <span className="aliases__label">Aliases:</span>
            {aliases.map(({ alias }) => (
              <span key={alias} className="aliases__item">
                <ExternalLink href={`https://${alias}`} className="console-tag aliases__chip">
                  {alias}
                </ExternalLink>
                <CopyButton text={`https://${alias}`} what={`el alias ${alias}`} />
              </span>
            ))}
          </div>
        )}
        <Logs which={which} onWhich={setWhich} events={events} runtime={runtime} />
      </div>
    </motion.div>
  );
}
