import { Activity, BarChart3, CircleAlert, ExternalLink as LinkIcon, FolderGit2, Globe, Link2, Mail, Rocket, Timer, Users } from "lucide-react";
import { useMemo, useState, type ReactNode } from "react";
import { barsText, hourMarks } from "../../core/chartText";
import { clip, relativeTimeEn } from "../../core/timeTexts";
import { useVercelDeployments, useVercelProjects, useVercelTeamMembers, useVercelTeams, useVercelUser } from "../../providers/queries";
import type { VercelDeployment, VercelTeam, VercelUser } from "../../providers/vercel/client";
import { ExternalLink } from "../../core/ExternalLink";
import { failedWithoutData, firstFailure, PlaceholderRows, QueryFailure } from "../shared";
import { stateColor } from "./deployments";
import {
  averageBuildText,
  barHeights,
  initialOf,
  lastSixHoursCount,
  perProject,
  perProjectBarWidth,
  recentActivityLine,
  stateCounts,
  todayHistogram,
  todaysDeployments,
} from "./overview";
import { VERCEL_WEB, teamUrl } from "./links";

const HOUR_LABELS = ["6h", "5h", "4h", "3h", "2h", "1h", "now"];

function AccountCard({ user, isLoading, teams }: { user: VercelUser | null | undefined; isLoading: boolean; teams: VercelTeam[] | undefined }) {
  const name = isLoading ? "Loading..." : user?.name || user?.username || "Unknown";
  const email = isLoading ? "—" : user?.email || "No email";
  return (
    <section className="console-card console-summary">
      <span className="account-card__avatar">{isLoading ? "?" : initialOf(user?.name, user?.email)}</span>
      <div className="account-card__who">
        <p className="console-summary__title">{name}</p>
        <p className="console-summary__line">
          <Mail size={12} aria-hidden="true" /> {email}
        </p>
      </div>
      <div className="account-card__badges">
        {teams && teams.length > 0 && (
          <span className="ok-badge">
            <Globe size={12} aria-hidden="true" /> {teams.length} team{teams.length > 1 ? "s" : ""}
          </span>
        )}
        {user && <span className="ok-badge">Connected</span>}
      </div>
    </section>
  );
}

interface FigureProps {
  label: string;
  icon: ReactNode;
  value: string;
  line?: string;
}

function Figure({ label, icon, value, line }: FigureProps) {
  return (
    <section className="console-card figure">
      <div className="figure__head">
        <span className="figure__label">{label}</span>
        {icon}
      </div>
      <p className="figure__value">{value}</p>
      {line && <p className="figure__line">{line}</p>}
    </section>
  );
}

function RecentDeployment({ deployment: d, now }: { deployment: VercelDeployment; now: number }) {
  const color = stateColor(d.readyState);
  const branch = d.meta?.githubCommitRef;
  const message = d.meta?.githubCommitMessage;
  return (
    <li className="recent-row">
      <span className="recent-row__dot" style={{ background: color, boxShadow: `0 0 8px ${color}` }} />
      <div className="recent-row__texts">
        <p className="recent-row__title">
          <span style={d.readyState === "ERROR" ? { color: "var(--error)" } : undefined}>{d.name}</span>
          <span className="console-tag" style={{ color }}>
            {d.readyState}
          </span>
        </p>
        <p className="recent-row__line">
          {branch && <span className="mono">{branch}</span>}
          {branch && message && " — "}
          {message && clip(message, 60)}
          {" · "}
          {relativeTimeEn(d.createdAt, now)}
        </p>
      </div>
      {d.url && (
        <ExternalLink href={`https://${d.url}`} className="icon-button" aria-label={`Open ${d.url}`}>
          <LinkIcon size={13} />
        </ExternalLink>
      )}
    </li>
  );
}

function RecentDeployments({ list, loading, now }: { list: VercelDeployment[]; loading: boolean; now: number }) {
  return (
    <section className="console-card">
      <h2 className="console-card__head">
        Recent Deployments <span className="console-card__count">{list.length} total</span>
      </h2>
      {loading ? (
        <PlaceholderRows count={5} />
      ) : list.length === 0 ? (
        <p className="console-empty" lang="en">No deployments yet — push to a linked branch to see it here</p>
      ) : (
        <ul className="recent-list">
          {list.slice(0, 5).map((d) => (
            <RecentDeployment key={d.uid} deployment={d} now={now} />
          ))}
        </ul>
      )}
    </section>
  );
}

function TodayActivity({ list, now }: { list: VercelDeployment[]; now: number }) {
  const counts = todayHistogram(todaysDeployments(list, now), now);
  return (
    <section className="console-card">
      <h2 className="console-card__head">
        <Activity size={14} aria-hidden="true" /> Today Activity
      </h2>
      <div className="today-bars" role="img" aria-label={barsText("Deployments de hoy por hora", hourMarks(counts.length), counts)}>
        {barHeights(counts).map((height, index) => (
          <span key={index} className="today-bars__bar" style={{ height: `${height}%`, animationDelay: `${index * 0.05}s` }} />
        ))}
      </div>
      <div className="today-bars__labels">
        {HOUR_LABELS.map((label) => (
          <span key={label}>{label}</span>
        ))}
      </div>
      <p className="today-bars__line">{recentActivityLine(lastSixHoursCount(list, now))}</p>
    </section>
  );
}

function QuickLinks({ teams }: { teams: VercelTeam[] }) {
  const links: [string, string][] = [
    ["Vercel Dashboard", `${VERCEL_WEB}/dashboard`],
    ["Account Tokens", `${VERCEL_WEB}/account/tokens`],
    ...teams.map((team): [string, string] => [`Team: ${team.name}`, teamUrl(team)]),
  ];
  return (
    <section className="console-card">
      <h2 className="console-card__head">
        <Link2 size={14} aria-hidden="true" /> Quick Links
      </h2>
      <ul className="quick-links">
        {links.map(([label, href]) => (
          <li key={href + label}>
            <ExternalLink href={href} className="console-link">
              <LinkIcon size={12} aria-hidden="true" /> {label}
            </ExternalLink>
          </li>
        ))}
      </ul>
    </section>
  );
}

function PerProject({ list }: { list: VercelDeployment[] }) {
  const counts = perProject(list);
  const largest = counts[0]?.count ?? 1;
  return (
    <section className="console-card">
      <h2 className="console-card__head">
        <BarChart3 size={14} aria-hidden="true" /> Deployments per Project
      </h2>
      <div className="per-project">
        {counts.map(({ name, count }) => (
          <div key={name} className="per-project__cell">
            <span className="per-project__name truncate">{name}</span>
            <span className="per-project__track">
              <span className="per-project__bar" style={{ width: `${perProjectBarWidth(count, largest)}%` }} />
            </span>
            <span className="per-project__count mono">{count}</span>
          </div>
        ))}
      </div>
    </section>
  );
}

const ROLE_LOOKS: Record<string, { label: string; className: string }> = {
  OWNER: { label: "Owner", className: "role-tag--owner" },
  MEMBER: { label: "Member", className: "role-tag--member" },
};

function TeamMembers({ teamId }: { teamId: string }) {
  const query = useVercelTeamMembers(teamId);
  const members = query.data ?? [];
  if (failedWithoutData(query)) return <QueryFailure provider="vercel" query={query} />;
  if (members.length === 0) return <p className="team__empty" lang="en">No members or loading...</p>;
  return (
    <ul className="team__members">
      {members.map((m) => {
        const role = Object.hasOwn(ROLE_LOOKS, m.role) ? ROLE_LOOKS[m.role] : { label: m.role, className: "" };
        return (
          <li key={m.uid} className="member">
            <span className="member__avatar">{initialOf(m.name, m.username)}</span>
            <span className="member__name">{m.name || m.username}</span>
            <span className="member__email truncate">{m.email}</span>
            <span className={`console-tag role-tag ${role.className}`}>{role.label}</span>
          </li>
        );
      })}
    </ul>
  );
}

function Teams({ teams }: { teams: VercelTeam[] }) {
  const [expanded, setExpanded] = useState<string | null>(null);
  return (
    <section className="console-card">
      <h2 className="console-card__head">
        <Users size={14} aria-hidden="true" /> Teams
      </h2>
      <ul className="teams">
        {teams.map((team) => {
          const open = expanded === team.id;
          return (
            <li key={team.id} className="team">
              <div className="team__row">
                <button type="button" className="team__toggle" aria-expanded={open} onClick={() => setExpanded(open ? null : team.id)}>
                  <span className="team__initial">{initialOf(team.name, team.slug)}</span>
                  <span className="team__name">{team.name}</span>
                  <span className="team__slug mono">{team.slug}</span>
                  <span className="team__members-toggle">{open ? "▼" : "▶"} Members</span>
                </button>
                <ExternalLink href={teamUrl(team)} className="icon-button" aria-label={`Open team ${team.slug}`}>
                  <LinkIcon size={13} />
                </ExternalLink>
              </div>
              {open && <TeamMembers teamId={team.id} />}
            </li>
          );
        })}
      </ul>
    </section>
  );
}

/** The account at a glance; it ignores the console's search text. */
export function OverviewTab() {
  const deployments = useVercelDeployments();
  const projects = useVercelProjects();
  const user = useVercelUser();
  const teamsQuery = useVercelTeams();
  const teams = teamsQuery.data;
  const list = useMemo(() => deployments.data ?? [], [deployments.data]);
  const now = Date.now();
  const today = todaysDeployments(list, now);
  const counts = stateCounts(list);
  const loading = deployments.isLoading;
  const projectCount = projects.data?.projects.length ?? 0;
  // The tab sums up the account: where one of its parts could not be read, no figure stands.
  const failure = firstFailure([deployments, projects, user, teamsQuery]);
  if (failedWithoutData(failure)) return <QueryFailure provider="vercel" query={failure} />;

  return (
    <div className="console-stack">
      <QueryFailure provider="vercel" query={failure} />
      <AccountCard user={user.data} isLoading={user.isLoading} teams={teams} />
      <div className="figures">
        <Figure
          label="Total Projects"
          icon={<FolderGit2 size={16} aria-hidden="true" />}
          value={projects.isLoading ? "—" : String(projectCount)}
          line={projectCount > 0 ? `${projectCount} linked repos` : undefined}
        />
        <Figure
          label="Deployments Today"
          icon={<Rocket size={16} aria-hidden="true" />}
          value={loading ? "—" : String(today.length)}
          line={today.length > 0 ? `Latest: ${relativeTimeEn(list[0].createdAt, now)}` : undefined}
        />
        <Figure
          label="Avg Build Time"
          icon={<Timer size={16} aria-hidden="true" />}
          value={loading ? "—" : averageBuildText(list)}
          line={loading ? undefined : counts.ready > 0 ? `Based on ${counts.ready} completed deploys` : "No completed deploys"}
        />
        <Figure
          label="Errors / Building"
          icon={<CircleAlert size={16} aria-hidden="true" style={{ color: counts.errors > 0 ? "var(--error)" : "var(--text-faint)" }} />}
          value={loading ? "—" : `${counts.errors} / ${counts.building}`}
          line={loading ? undefined : counts.errors > 0 ? "Check deployments tab" : counts.building > 0 ? "Building in progress" : "All clear"}
        />
      </div>
      <div className="overview__columns">
        <RecentDeployments list={list} loading={loading} now={now} />
        <div className="console-stack">
          <TodayActivity list={list} now={now} />
          <QuickLinks teams={teams ?? []} />
        </div>
      </div>
      {list.length > 0 && <PerProject list={list} />}
      {teams && teams.length > 0 && <Teams teams={teams} />}
    </div>
  );
}
