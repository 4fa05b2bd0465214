import type { UseQueryResult } from "@tanstack/react-query";
import { Activity, CircleAlert, CirclePause, Cpu, ExternalLink as LinkIcon, Server, type LucideIcon } from "lucide-react";
import { motion } from "../../core/motion";
import { agoEn, failedWithoutData, firstFailure, loadedEmpty, QueryFailure } from "../shared";
import { ExternalLink } from "../../core/ExternalLink";
import { clip } from "../../core/timeTexts";
import type { RenderServicesDeploys } from "../../providers/queries";
import type { RenderOwner, RenderService } from "../../providers/render/client";
import { renderServiceCounts } from "../../providers/render/serviceState";
import { RECENT_SHOWN, recentSettledDeploys, serviceNameOf } from "./deploys";
import { RENDER_LINKS } from "./links";
import { DeployDot, DeployPill } from "./Pills";
import { accountBadge, ownerInitial, typeBreakdown } from "./services";

interface OverviewProps {
  services: UseQueryResult<RenderService[], unknown>;
  owner: UseQueryResult<RenderOwner, unknown>;
  /** Every service's newest deploys: the failed-service set is read from them. */
  deploys: RenderServicesDeploys;
  failed: ReadonlySet<string>;
}

function StatCard({ label, icon: Icon, value, color }: { label: string; icon: LucideIcon; value: string; color: string }) {
  return (
    <div className="render-stat" style={{ borderLeftColor: color }}>
      <div className="console-figure__head">
        <span>{label}</span>
        <Icon size={14} aria-hidden="true" />
      </div>
      <p className="render-stat__value" style={{ color }}>
        {value}
      </p>
    </div>
  );
}

export function OverviewTab({ services, owner, deploys, failed }: OverviewProps) {
  // The tab sums up the workspace: where one of its parts could not be read, no figure stands.
  const failure = firstFailure([services, owner, ...deploys.failures]);
  if (failedWithoutData(failure)) return <QueryFailure provider="render" query={failure} />;
  const list = services.data ?? [];
  const counts = renderServiceCounts(list, failed);
  const badge = accountBadge(counts);
  const who = owner.data;
  // The counts wait for the services' deploys too: they tell which failed.
  const counting = services.isLoading || deploys.isLoading;
  const show = (n: number) => (counting ? "—" : String(n));
  // The head's count and the rows are one list, so the count never names deploys the card leaves out.
  const recent = recentSettledDeploys(deploys.deploys);
  // Without services there are no deploys to ask for: the list is known empty with the services.
  const deploysRead = services.data !== undefined && !deploys.isLoading;
  const kind = who ? (who.type === "team" ? "Team" : "Personal") : undefined;

  return (
    <div className="console-stack render-overview">
      <QueryFailure provider="render" query={failure} />
      <section className="console-card console-summary render-account">
        <span className="render-account__avatar">{ownerInitial(who?.name, owner.isLoading)}</span>
        <div className="render-account__who">
          <p className="console-summary__title render-account__name">{owner.isLoading ? "Loading..." : who?.name || "Render Account"}</p>
          <p className="console-summary__line">
            <Cpu size={12} aria-hidden="true" /> {who ? `${who.email} · ${kind}` : "—"}
          </p>
        </div>
        {!counting && services.data !== undefined && (
          <span className={`console-badge console-badge--${badge.tone === "live" ? "ok" : "bad"}`}>{badge.text}</span>
        )}
      </section>

      <div className="console-figures">
        <StatCard label="Total Services" icon={Server} value={show(counts.total)} color="var(--text)" />
        <StatCard label="Active" icon={Activity} value={show(counts.active)} color="var(--ok)" />
        <StatCard label="Suspended" icon={CirclePause} value={show(counts.suspended)} color="var(--warn)" />
        <StatCard label="Failed" icon={CircleAlert} value={show(counts.failed)} color="var(--error)" />
      </div>

      <div className="console-split">
        <section className="console-card">
          <h2 className="console-card__head">Service Type Breakdown</h2>
          {loadedEmpty(services, list.length) ? (
            <p className="console-empty" lang="en">No services configured</p>
          ) : (
            typeBreakdown(list).map((share) => (
              <div key={share.type} className="render-share">
                <div className="render-share__line">
                  <span>{share.label}</span>
                  <span className="render-share__figure">
                    {share.count} · {share.percent}%
                  </span>
                </div>
                <div className="console-meter">
                  <motion.div className="render-share__bar" initial={{ width: 0 }} animate={{ width: `${share.percent}%` }} transition={{ duration: 0.6 }} />
                </div>
              </div>
            ))
          )}
        </section>

        <div className="console-stack">
          <section className="console-card">
            <h2 className="console-card__head">Workspace</h2>
            <p className="render-workspace__name">{who?.name || "—"}</p>
            <p className="render-workspace__email">{who?.email || "—"}</p>
            {kind && <span className={`render-kind render-kind--${kind.toLowerCase()}`}>{kind}</span>}
          </section>
          <section className="console-card">
            <h2 className="console-card__head">Quick Links</h2>
            {RENDER_LINKS.map((link) => (
              <ExternalLink key={link.label} href={link.href} className="console-link console-quick-link">
                {link.label} <LinkIcon size={12} aria-hidden="true" />
              </ExternalLink>
            ))}
          </section>
        </div>
      </div>

      <section className="console-card">
        <h2 className="console-card__head">
          Recent Deployments {deploysRead && <span className="console-card__count">{recent.length} total</span>}
        </h2>
        {recent.length === 0 && deploysRead ? (
          <p className="console-empty" lang="en">No recent deployments</p>
        ) : (
          recent.slice(0, RECENT_SHOWN).map((d) => (
            <div key={d.id} className="render-recent">
              <DeployDot deploy={d} />
              <div className="render-recent__main">
                <p className="render-recent__line">
                  <span className="render-recent__service">{serviceNameOf(d, list, "—")}</span>
                  <DeployPill deploy={d} />
                </p>
                <p className="render-recent__meta">
                  {d.commit?.message ? clip(d.commit.message, 60) : "No commit message"} · {agoEn(d.createdAt)}
                </p>
              </div>
            </div>
          ))
        )}
      </section>
    </div>
  );
}
