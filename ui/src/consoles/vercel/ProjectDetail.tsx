import type { UseQueryResult } from "@tanstack/react-query";
import { ExternalLink as LinkIcon, Folder, X } from "lucide-react";
import { motion } from "../../core/motion";
import { useState, type ReactNode } from "react";
import { clip, compactAge } from "../../core/timeTexts";
import { useVercelProject, useVercelProjectDomains, useVercelProjectEnv, useVercelProjectWebhooks } from "../../providers/queries";
import type { VercelDomain, VercelEnvVar, VercelProject, VercelWebhook } from "../../providers/vercel/client";
import { ExternalLink } from "../../core/ExternalLink";
import { CopyButton, failedWithoutData, firstFailure, loadedEmpty, PlaceholderRows, QueryFailure, UNFOLD, withCount } from "../shared";
import { DeployFigures } from "../shared/DeployFigures";
import { vercelOutcomes } from "../shared/deployOutcomes";
import { stateColor } from "./deployments";
import { envTypeLook, shownValue, targetLetter } from "./envVars";
import { eventTags, frameworkColor, productionAlias, sourceRepo } from "./projects";

function Box({ title, aside, children }: { title: string; aside?: ReactNode; children: ReactNode }) {
  return (
    <section className="detail-box">
      <h3 className="detail-box__head">
        {title}
        {aside}
      </h3>
      <div className="detail-box__body">{children}</div>
    </section>
  );
}

function Chips({ project }: { project: VercelProject }) {
  const repo = sourceRepo(project.link);
  const production = productionAlias(project);
  return (
    <div className="project-chips">
      {repo && (
        <span className="project-chip">
          Source: <span className="mono">{repo}</span>
          <ExternalLink href={`https://github.com/${repo}`} className="icon-button" aria-label="Open the repository on GitHub">
            <LinkIcon size={12} />
          </ExternalLink>
        </span>
      )}
      {production !== null && (
        <span className="project-chip">
          Production: <span className="mono">{production}</span>
        </span>
      )}
      <span className="project-chip">
        Updated: <span className="mono">{project.updatedAt ? `${compactAge(project.updatedAt)} ago` : "—"}</span>
      </span>
    </div>
  );
}

function LatestDeployments({ project }: { project: VercelProject }) {
  const latest = project.latestDeployments ?? [];
  if (latest.length === 0) return null;
  return (
    <Box title="Latest Deployments">
      {latest.map((d) => {
        const color = stateColor(d.readyState);
        return (
          <div key={d.uid} className="latest-row">
            <span className="recent-row__dot" style={{ background: color }} />
            <span className="truncate" style={d.readyState === "ERROR" ? { color } : undefined}>
              {d.meta?.githubCommitMessage || d.name || "Deploy"}
            </span>
            <span className="console-tag" style={{ color }}>
              {d.readyState}
            </span>
            <span className="mono latest-row__age">{compactAge(d.createdAt)}</span>
          </div>
        );
      })}
    </Box>
  );
}

function Domains({ query }: { query: UseQueryResult<VercelDomain[], unknown> }) {
  const domains = query.data ?? [];
  return (
    <Box title={withCount("Domains", query.data?.length)}>
      {query.isLoading ? (
        <PlaceholderRows count={2} />
      ) : loadedEmpty(query, domains.length) ? (
        <p className="detail-box__empty" lang="en">No custom domains</p>
      ) : (
        domains.map((domain) => (
          <div key={domain.name} className="detail-box__row">
            <span className="mono truncate">{domain.name}</span>
            {domain.gitBranch && <span className="console-tag">{domain.gitBranch}</span>}
            <span className={`console-tag ${domain.verified ? "console-tag--ok" : "console-tag--warn"}`}>{domain.verified ? "verified" : "pending"}</span>
            <CopyButton text={domain.name} what={`el dominio ${domain.name}`} />
            <ExternalLink href={`https://${domain.name}`} className="icon-button" aria-label={`Open ${domain.name}`}>
              <LinkIcon size={12} />
            </ExternalLink>
          </div>
        ))
      )}
    </Box>
  );
}

/** One variable, its type read as the Env Vars tab reads it; a value the provider keeps stays masked. */
function EnvLine({ env, revealed }: { env: VercelEnvVar; revealed: boolean }) {
  const look = envTypeLook(env.type);
  return (
    <div className="detail-box__row" data-key={env.key}>
      <span className="mono truncate">
        {env.key}
        {revealed && <span className="env-value"> = {clip(shownValue(env, true), 20)}</span>}
      </span>
      <span className="console-tag" style={{ color: look.color }}>
        {look.label}
      </span>
      {env.target.map((target) => (
        <span key={target} className={`console-tag ${target === "production" ? "console-tag--ok" : "console-tag--lavender"}`}>
          {targetLetter(target)}
        </span>
      ))}
    </div>
  );
}

function EnvList({ query }: { query: UseQueryResult<VercelEnvVar[], unknown> }) {
  const [revealed, setRevealed] = useState(false);
  const envs = query.data ?? [];
  const toggle =
    envs.length > 0 ? (
      <button type="button" className="detail-box__toggle" onClick={() => setRevealed(!revealed)}>
        {revealed ? "Hide" : "Reveal"}
      </button>
    ) : undefined;
  return (
    <Box title={withCount("Env Vars", query.data?.length)} aside={toggle}>
      {query.isLoading ? (
        <PlaceholderRows count={3} />
      ) : loadedEmpty(query, envs.length) ? (
        <p className="detail-box__empty" lang="en">No env vars</p>
      ) : (
        envs.map((env) => <EnvLine key={env.id ?? env.key} env={env} revealed={revealed} />)
      )}
    </Box>
  );
}

function Webhooks({ hooks }: { hooks: VercelWebhook[] }) {
  if (hooks.length === 0) return null;
  return (
    <Box title={`Webhooks (${hooks.length})`}>
      {hooks.map((hook) => {
        const { shown, more } = eventTags(hook.events ?? []);
        return (
          <div key={hook.id} className="detail-box__row">
            <span className="recent-row__dot" style={{ background: "var(--ok)" }} />
            <span className="mono truncate">{hook.url}</span>
            {shown.map((event) => (
              <span key={event} className="console-tag">
                {event}
              </span>
            ))}
            {more > 0 && <span className="console-tag">+{more}</span>}
          </div>
        );
      })}
    </Box>
  );
}

/** One project in full: source, production, recent deployments, domains, env vars, webhooks. */
export function ProjectDetail({ id, onClose }: { id: string; onClose: () => void }) {
  const query = useVercelProject(id);
  const domains = useVercelProjectDomains(id);
  const env = useVercelProjectEnv(id);
  const webhooks = useVercelProjectWebhooks(id);
  const { data: project, isLoading } = query;
  // The detail is one view of the project: where a part of it could not be read, one panel says so.
  const failure = firstFailure([query, domains, env, webhooks]);
  return (
    <motion.section
      className="project-detail console-card"
      {...UNFOLD}
    >
      <div className="project-detail__head">
        <span className="project-detail__tile">
          <Folder size={18} aria-hidden="true" />
        </span>
        <div>
          <p className="project-detail__name">{isLoading ? "Loading..." : project?.name || "Project"}</p>
          <p className="project-detail__sub">
            {project?.framework && (
              <span className="console-tag" style={{ color: frameworkColor(project.framework) }}>
                {project.framework}
              </span>
            )}
            {project?.nodeVersion && <span className="mono">Node {project.nodeVersion}</span>}
          </p>
        </div>
        <button type="button" className="icon-button project-detail__close" aria-label="Close project" onClick={onClose}>
          <X size={14} />
        </button>
      </div>
      <QueryFailure provider="vercel" query={failure} />
      {!failedWithoutData(failure) && (
        <>
          {project && <Chips project={project} />}
          {project && <LatestDeployments project={project} />}
          {project && <DeployFigures provider="vercel" project={id} outcomes={vercelOutcomes(project.latestDeployments ?? [])} />}
          <div className="project-detail__boxes">
            <Domains query={domains} />
            <EnvList query={env} />
          </div>
          <Webhooks hooks={webhooks.data ?? []} />
        </>
      )}
    </motion.section>
  );
}
