import { Activity, CircleCheck, CirclePause, Cpu, ExternalLink as LinkIcon, Layers, MapPin, TriangleAlert } from "lucide-react";
import { motion } from "../../core/motion";
import type { ReactNode } from "react";
import type { KoyebApp, KoyebService } from "../../providers/koyeb/client";
import { useKoyebApps, useKoyebRegions, useKoyebServices } from "../../providers/queries";
import { ExternalLink } from "../../core/ExternalLink";
import { failedWithoutData, firstFailure, loadedEmpty, PlaceholderRows, QueryFailure, withCount } from "../shared";
import { koyebFigures, overviewBadge, plural, servicesOf, serviceTypeText } from "./koyeb";
import { KOYEB_LINKS } from "./links";

function Figure({ label, value, tone, icon }: { label: string; value: number | undefined; tone: string; icon: ReactNode }) {
  return (
    <div className={`console-card koyeb-figure koyeb-figure--${tone}`}>
      <div>
        <p className="koyeb-figure__label">{label}</p>
        <p className="koyeb-figure__value">{value ?? "—"}</p>
      </div>
      {icon}
    </div>
  );
}

function ServiceTypes({ services, empty }: { services: readonly KoyebService[]; empty: boolean }) {
  const { types } = koyebFigures(services);
  const total = services.length;
  return (
    <section className="console-card">
      <h3 className="console-card__head">
        <Layers size={14} aria-hidden="true" /> Service Types
      </h3>
      {empty ? (
        <p className="console-empty" lang="en">No services</p>
      ) : (
        types.map(([type, n]) => {
          const percent = Math.round((n / total) * 100);
          return (
            <div key={type} className="koyeb-type">
              <div className="koyeb-type__line">
                <span>{serviceTypeText(type)}</span>
                <span className="koyeb-mono">
                  {n} ({percent}%)
                </span>
              </div>
              <div className="console-meter">
                <motion.div className="koyeb-bar__fill" initial={{ width: 0 }} animate={{ width: `${percent}%` }} transition={{ duration: 0.6 }} />
              </div>
            </div>
          );
        })
      )}
    </section>
  );
}

function QuickLinks() {
  return (
    <section className="console-card">
      <h3 className="console-card__head">Quick Links</h3>
      <ul className="koyeb-links">
        {KOYEB_LINKS.map(({ label, href }) => (
          <li key={label}>
            <ExternalLink href={href} className="console-link">
              <LinkIcon size={13} aria-hidden="true" /> {label}
            </ExternalLink>
          </li>
        ))}
      </ul>
    </section>
  );
}

function AppRow({ app, services }: { app: KoyebApp; services: readonly KoyebService[] }) {
  const { healthy, degraded } = koyebFigures(services);
  const tone = degraded > 0 ? "degraded" : healthy > 0 ? "healthy" : "idle";
  return (
    <li className="koyeb-app-row">
      <span className={`koyeb-dot koyeb-dot--${tone}`} />
      <span className="koyeb-app-row__name">{app.name}</span>
      <span className="koyeb-muted">
        {healthy} healthy{degraded > 0 ? ` · ${degraded} degraded` : ""} · {services.length} services
      </span>
    </li>
  );
}

function Regions({ query }: { query: ReturnType<typeof useKoyebRegions> }) {
  const regions = query.data ?? [];
  return (
    <section className="console-card">
      <h3 className="console-card__head">
        <MapPin size={14} aria-hidden="true" /> {withCount("Regions", query.data?.length)}
      </h3>
      {query.isPending ? (
        <PlaceholderRows count={4} />
      ) : loadedEmpty(query, regions.length) ? (
        <p className="console-empty" lang="en">No regions available</p>
      ) : (
        <div className="koyeb-regions">
          {regions.map((r) => (
            <div key={r.id} className="koyeb-region">
              <div>
                <span className="console-tag koyeb-region__slug">{r.slug}</span> {r.city}
              </div>
              <div className="koyeb-muted">{[r.country, r.datacenter].filter(Boolean).join(" · ")}</div>
            </div>
          ))}
        </div>
      )}
    </section>
  );
}

interface AccountFiguresProps {
  apps: readonly KoyebApp[];
  services: readonly KoyebService[];
  loading: boolean;
  appsEmpty: boolean;
  servicesEmpty: boolean;
}

/** The figures over the account's apps and services; where one of them is loaded but empty, it says so. */
function AccountFigures({ apps, services, loading, appsEmpty, servicesEmpty }: AccountFiguresProps) {
  const figures = koyebFigures(services);
  const badge = overviewBadge(figures);
  const shown = (n: number) => (loading ? undefined : n);
  return (
    <>
      <section className="console-card console-summary koyeb-head">
        <span className="koyeb-disc">
          <Cpu size={20} aria-hidden="true" />
        </span>
        <div>
          <h2 className="koyeb-head__title">Koyeb Overview</h2>
          <p className="koyeb-muted">{loading ? "..." : `${plural(apps.length, "app")} · ${plural(services.length, "service")}`}</p>
        </div>
        {!loading && <span className={`koyeb-badge koyeb-badge--${badge.tone}`}>{badge.text}</span>}
      </section>

      <div className="koyeb-figures">
        <Figure label="Total Apps" value={shown(apps.length)} tone="plain" icon={<Layers size={18} aria-hidden="true" />} />
        <Figure label="Healthy" value={shown(figures.healthy)} tone="healthy" icon={<CircleCheck size={18} aria-hidden="true" />} />
        <Figure label="Degraded/Unhealthy" value={shown(figures.degraded)} tone="degraded" icon={<TriangleAlert size={18} aria-hidden="true" />} />
        <Figure label="Stopped" value={shown(figures.stopped)} tone="stopped" icon={<CirclePause size={18} aria-hidden="true" />} />
      </div>

      <div className="koyeb-columns">
        <ServiceTypes services={services} empty={servicesEmpty} />
        <QuickLinks />
      </div>

      <section className="console-card">
        <h3 className="console-card__head">
          <Activity size={14} aria-hidden="true" /> Apps
        </h3>
        {loading ? (
          <PlaceholderRows count={3} />
        ) : appsEmpty ? (
          <p className="console-empty" lang="en">No apps created yet</p>
        ) : (
          <ul className="koyeb-app-rows">
            {apps.map((app) => (
              <AppRow key={app.id} app={app} services={servicesOf(app, services)} />
            ))}
          </ul>
        )}
      </section>
    </>
  );
}

/**
 * Apps, services and regions at a glance, and one failure told above them. Every figure but the
 * regions counts over both apps and services, so where either failed with nothing loaded the
 * figures give way to the panel: a count over the other list alone would read as the whole account.
 */
export function OverviewTab() {
  const apps = useKoyebApps();
  const services = useKoyebServices();
  const regions = useKoyebRegions();
  const failure = firstFailure([apps, services, regions]);
  const appList = apps.data ?? [];
  const serviceList = services.data ?? [];

  return (
    <div className="console-stack">
      <QueryFailure provider="koyeb" query={failure} />
      {failedWithoutData(firstFailure([apps, services])) ? (
        <QuickLinks />
      ) : (
        <AccountFigures
          apps={appList}
          services={serviceList}
          loading={apps.isPending || services.isPending}
          appsEmpty={loadedEmpty(apps, appList.length)}
          servicesEmpty={loadedEmpty(services, serviceList.length)}
        />
      )}
      {!failedWithoutData(regions) && <Regions query={regions} />}
    </div>
  );
}
