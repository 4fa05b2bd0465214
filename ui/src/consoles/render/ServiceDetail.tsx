import type { UseQueryResult } from "@tanstack/react-query";
import { Activity, CircleCheck, CircleX, Cpu, Eye, EyeOff, Globe, Link2, Lock, ScrollText, X } from "lucide-react";
import { motion } from "../../core/motion";
import { useState, type ReactNode } from "react";
import { agoEn, CopyButton, failedWithoutData, firstFailure, loadedEmpty, MoreExist, PlaceholderRows, QueryFailure, UNFOLD, withCount } from "../shared";
import { ExternalLink } from "../../core/ExternalLink";
import { toggled } from "../../core/sets";
import { buildDuration } from "../../core/timeTexts";
import { renderQueries, useRenderCustomDomains, useRenderDeploys, useRenderEnvVars, useRenderService } from "../../providers/queries";
import { DeployFigures } from "../shared/DeployFigures";
import { renderOutcomes } from "../shared/deployOutcomes";
import { useListMore, useTaggedToken } from "../../providers/queries/shared";
import type { RenderCustomDomain, RenderDeploy, RenderEnvVar } from "../../providers/render/client";
import { failedServiceIds } from "../../providers/render/serviceState";
import { deployTone, shortCommit } from "./deploys";
import { DeployPill } from "./Pills";
import { RedeployButton } from "./RedeployButton";
import { ServiceLogs } from "./ServiceLogs";
import { maskedValue, planLabel, typeLabel } from "./services";

const HEAD_TILES: Record<string, string> = { web_service: "var(--ok)", static_site: "var(--info)" };

function Tile({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="render-detail__tile">
      <p className="render-detail__tile-label">{label}</p>
      <div className="render-detail__tile-value">{children}</div>
    </div>
  );
}

function EnvVars({ serviceId, envVars }: { serviceId: string; envVars: UseQueryResult<RenderEnvVar[], unknown> }) {
  const more = useListMore(renderQueries.envVars(useTaggedToken("render"), serviceId));
  const [revealed, setRevealed] = useState<ReadonlySet<string>>(new Set());
  const list = envVars.data ?? [];
  const toggle = (key: string) => setRevealed((keys) => toggled(keys, key));
  return (
    <section className="render-detail__section">
      <h3 className="render-detail__title">
        <Lock size={13} aria-hidden="true" /> {withCount("Env Vars", envVars.data?.length, more)}
      </h3>
      <div className="render-detail__list">
        {envVars.isLoading ? (
          <PlaceholderRows count={3} kind="line" />
        ) : loadedEmpty(envVars, list.length) ? (
          <p className="render-detail__empty" lang="en">No env vars</p>
        ) : (
          list.map(({ key, value }) => {
            const shown = revealed.has(key);
            return (
              <div key={key} className="render-env" data-key={key}>
                <Lock size={11} aria-hidden="true" />
                <span className="render-env__key">{key}</span>
                <span className="render-env__value">{shown ? value : maskedValue(value)}</span>
                {shown && <CopyButton text={value} what={`el valor de ${key}`} />}
                <button type="button" className="icon-button" aria-label={shown ? `Hide ${key}` : `Show ${key}`} onClick={() => toggle(key)}>
                  {shown ? <EyeOff size={13} aria-hidden="true" /> : <Eye size={13} aria-hidden="true" />}
                </button>
              </div>
            );
          })
        )}
        {more && <MoreExist provider="render" what="environment variables" />}
      </div>
    </section>
  );
}

function CustomDomains({ serviceId, domains }: { serviceId: string; domains: UseQueryResult<RenderCustomDomain[], unknown> }) {
  const more = useListMore(renderQueries.customDomains(useTaggedToken("render"), serviceId));
  const list = domains.data ?? [];
  return (
    <section className="render-detail__section">
      <h3 className="render-detail__title">
        <Globe size={13} aria-hidden="true" /> {withCount("Custom Domains", domains.data?.length, more)}
      </h3>
      <div className="render-detail__list">
        {domains.isLoading ? (
          <PlaceholderRows count={2} kind="line" />
        ) : loadedEmpty(domains, list.length) ? (
          <p className="render-detail__empty" lang="en">No custom domains</p>
        ) : (
          list.map((d) => (
            <div key={d.id || d.domain} className="render-domain-line">
              <ExternalLink href={`https://${d.domain}`} className="render-domain">
                <span className="truncate">{d.domain}</span>
                <span className={`render-domain__badge render-domain__badge--${d.verified ? "verified" : "pending"}`}>
                  {d.verified ? "verified" : "pending"}
                </span>
                <Link2 size={12} aria-hidden="true" />
              </ExternalLink>
              <CopyButton text={d.domain} what={`el dominio ${d.domain}`} />
            </div>
          ))
        )}
        {more && <MoreExist provider="render" what="custom domains" />}
      </div>
    </section>
  );
}

function RecentDeploys({ serviceId, deploys }: { serviceId: string; deploys: UseQueryResult<RenderDeploy[], unknown> }) {
  const list = deploys.data ?? [];
  return (
    <section className="render-detail__section render-detail__section--wide">
      <h3 className="render-detail__title">
        <Activity size={13} aria-hidden="true" /> Recent Deployments
      </h3>
      {failedServiceIds(list).has(serviceId) && (
        <div className="render-detail__offer" data-offer="redeploy">
          <CircleX size={13} aria-hidden="true" />
          <span lang="en">The latest deploy failed</span>
          <RedeployButton serviceId={serviceId} />
        </div>
      )}
      {deploys.isLoading ? (
        <PlaceholderRows count={3} kind="line" />
      ) : loadedEmpty(deploys, list.length) ? (
        <p className="render-detail__empty" lang="en">No deployments</p>
      ) : (
        list.map((d) => (
          <div key={d.id} className="render-detail__deploy">
            {deployTone(d) === "failed" ? (
              <CircleX size={14} style={{ color: "var(--error)" }} aria-hidden="true" />
            ) : (
              <CircleCheck size={14} style={{ color: "var(--ok)" }} aria-hidden="true" />
            )}
            <div className="render-detail__deploy-main">
              <p className="truncate">{d.commit?.message || "No message"}</p>
              <p className="render-mono render-faint">
                {shortCommit(d)} · {agoEn(d.createdAt)} · {buildDuration(d.createdAt, d.finishedAt)}
              </p>
            </div>
            <DeployPill deploy={d} />
          </div>
        ))
      )}
    </section>
  );
}

/** The open service's tiles, deploys, variables and domains, under its row. */
export function ServiceDetail({ serviceId, onClose }: { serviceId: string; onClose: () => void }) {
  const query = useRenderService(serviceId);
  const deploys = useRenderDeploys(serviceId, 10);
  const envVars = useRenderEnvVars(serviceId);
  const domains = useRenderCustomDomains(serviceId);
  const service = query.data;
  const [logsShown, setLogsShown] = useState(false);
  // The panel is one view of the service: where a part of it could not be read, one panel says so.
  const failure = firstFailure([query, deploys, envVars, domains]);
  const plan = service?.serviceDetails?.plan;
  const branch = service?.serviceDetails?.branch;
  const url = service?.serviceDetails?.url;
  return (
    <motion.div
      className="console-detail render-detail"
      data-detail={serviceId}
      {...UNFOLD}
    >
      <div className="render-detail__inner">
        <div className="render-detail__head">
          <span className="render-tile render-tile--large" style={{ color: HEAD_TILES[service?.type ?? ""] ?? "var(--warn)" }}>
            <Cpu size={16} aria-hidden="true" />
          </span>
          <div className="render-detail__who">
            <p className="render-detail__name">{query.isLoading ? "Loading..." : service?.name || "Service"}</p>
            <p className="render-detail__badges">
              <span className="render-name__type">{service?.type ? typeLabel(service.type) : "—"}</span>
              {plan && <span className="console-tag">{planLabel(plan)}</span>}
              {branch && <span className="render-branch">{branch}</span>}
              <span className="render-mono render-faint">{serviceId}</span>
              <CopyButton text={serviceId} what="el ID del servicio" />
            </p>
          </div>
          <button type="button" className="console-button" aria-pressed={logsShown} onClick={() => setLogsShown((shown) => !shown)}>
            <ScrollText size={13} aria-hidden="true" /> Logs
          </button>
          <button type="button" className="icon-button" aria-label="Close" onClick={onClose}>
            <X size={14} aria-hidden="true" />
          </button>
        </div>
        <QueryFailure provider="render" query={failure} />
        {logsShown && service && <ServiceLogs service={service} />}
        {service && !failedWithoutData(failure) && (
          <div className="render-detail__tiles">
            <Tile label="URL">
              {url ? (
                <>
                  <ExternalLink href={url} className="console-link truncate">
                    <Globe size={12} aria-hidden="true" /> {url}
                  </ExternalLink>
                  <CopyButton text={url} what="la URL" />
                </>
              ) : (
                "—"
              )}
            </Tile>
            <Tile label="Auto Deploy">
              <span style={{ color: service.autoDeploy === "yes" ? "var(--ok)" : "var(--text-faint)" }}>{service.autoDeploy || "—"}</span>
            </Tile>
            <Tile label="Instances">{service.numInstances ?? "—"}</Tile>
            <Tile label="Health Check">{service.healthCheckPath || "—"}</Tile>
          </div>
        )}
        {deploys.data && <DeployFigures provider="render" project={serviceId} outcomes={renderOutcomes(deploys.data)} />}
        {!failedWithoutData(failure) && (
          <div className="render-detail__sections">
            <RecentDeploys serviceId={serviceId} deploys={deploys} />
            <EnvVars serviceId={serviceId} envVars={envVars} />
            <CustomDomains serviceId={serviceId} domains={domains} />
          </div>
        )}
      </div>
    </motion.div>
  );
}
