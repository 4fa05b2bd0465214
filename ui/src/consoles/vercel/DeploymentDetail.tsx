import { ExternalLink as LinkIcon, GitBranch, GitCommitHorizontal, Search, X } from "lucide-react";
import { motion } from "motion/react";
import { useState, type ReactNode } from "react";
import { buildDuration, compactAge, dateFormatter } from "../../core/timeTexts";
import {
  useVercelDeployment,
  useVercelDeploymentAliases,
  useVercelDeploymentEvents,
  useVercelDeploymentLogs,
} from "../../providers/queries";
import type { VercelDeployment } from "../../providers/vercelClient";
import { ExternalLink } from "../../core/ExternalLink";
import { PlaceholderRows, UNFOLD } from "../shared";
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
          <ExternalLink href={`https://${d.url}`} className="console-link truncate">
            {d.url}
          </ExternalLink>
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

function BuildLogs({ uid, filter }: { uid: string; filter: string }) {
  const { data, isLoading } = useVercelDeploymentEvents(uid);
  const events = logFilter(data ?? [], filter);
  if (isLoading) return <PlaceholderRows count={10} kind="line" />;
  if (events.length === 0) return <p className="log-box__empty">{filter !== "" ? "No logs match your filter" : "No build logs available"}</p>;
  return events.map((event, index) => {
    const color = lookup(BUILD_LOG_COLORS, event.type, "#909097");
    return (
      <p key={event.id || index} className="log-line" style={{ color }}>
        <span className="log-line__dot" style={{ background: lookup(BUILD_LOG_COLORS, event.type, "#45464d") }} />
        <span className="log-line__text">{event.text}</span>
      </p>
    );
  });
}

function RuntimeLogs({ uid }: { uid: string }) {
  const { data, isLoading } = useVercelDeploymentLogs(uid);
  if (isLoading) return <PlaceholderRows count={5} kind="line" />;
  if (!data || data.length === 0) return <p className="log-box__empty">No runtime logs available</p>;
  return data.map((entry, index) => (
    <p key={entry.id || index} className="log-line" style={{ color: lookup(RUNTIME_LOG_COLORS, entry.type, "#c6c6cd") }}>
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

function Logs({ uid }: { uid: string }) {
  const [which, setWhich] = useState<"build" | "runtime">("build");
  const [filter, setFilter] = useState("");
  const buildCount = useVercelDeploymentEvents(uid).data?.length ?? 0;
  // Runtime logs are fetched only while shown; the count reads the cache otherwise.
  const runtime = useVercelDeploymentLogs(which === "runtime" ? uid : undefined);
  const runtimeCount = runtime.data?.length ?? 0;
  return (
    <div className="logs">
      <div className="logs__head">
        <div className="logs__switch" role="tablist">
          <button type="button" role="tab" aria-selected={which === "build"} className={which === "build" ? "logs__choice logs__choice--active" : "logs__choice"} onClick={() => setWhich("build")}>
            Build Logs ({buildCount})
          </button>
          <button type="button" role="tab" aria-selected={which === "runtime"} className={which === "runtime" ? "logs__choice logs__choice--active" : "logs__choice"} onClick={() => setWhich("runtime")}>
            Runtime Logs ({runtimeCount})
          </button>
        </div>
        {which === "build" && (
          <label className="console-search logs__filter">
            <Search size={12} aria-hidden="true" />
            <input className="console-search__input" value={filter} placeholder="Filter logs..." aria-label="Filter logs..." onChange={(e) => setFilter(e.target.value)} />
          </label>
        )}
      </div>
      <div className="log-box">{which === "build" ? <BuildLogs uid={uid} filter={filter} /> : <RuntimeLogs uid={uid} />}</div>
    </div>
  );
}

/** What one deployment is: facts, commit, aliases and its build and runtime logs. */
export function DeploymentDetail({ uid, onClose }: { uid: string; onClose: () => void }) {
  const { data: d, isLoading } = useVercelDeployment(uid);
  const aliases = useVercelDeploymentAliases(uid).data ?? [];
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
          <span className="deployment-detail__links">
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
        {d && <Facts d={d} />}
        {d?.meta?.githubCommitMessage && <CommitCard meta={d.meta} />}
        {aliases.length > 0 && (
          <div className="aliases">
            <span className="aliases__label">Aliases:</span>
            {aliases.map(({ alias }) => (
              <ExternalLink key={alias} href={`https://${alias}`} className="console-tag aliases__chip">
                {alias}
              </ExternalLink>
            ))}
          </div>
        )}
        <Logs uid={uid} />
      </div>
    </motion.div>
  );
}
