import { ChevronDown, ChevronRight, Cpu, Globe, Pause, Play, Plus, RefreshCw } from "lucide-react";
import { AnimatePresence, motion } from "../../core/motion";
import { useState } from "react";
import { toggled } from "../../core/sets";
import { relativeTimeEn } from "../../core/timeTexts";
import { canPauseKoyebService, canResumeKoyebService, type KoyebApp, type KoyebService } from "../../providers/koyeb/client";
import { koyebQueries, useKoyebApps, useKoyebPause, useKoyebRedeploy, useKoyebResume, useKoyebService, useKoyebServices, useListMore } from "../../providers/queries";
import { useTaggedToken } from "../../providers/queries/shared";
import { ActionButton, failedWithoutData, firstFailure, loadedEmpty, MoreExist, PlaceholderRows, QueryFailure, withCount } from "../shared";
import { koyebFigures, plural, servicesOf, serviceTypeText, shownRegions } from "./koyeb";
import { ServiceDetail } from "./ServiceDetail";
import { StatusPill } from "./StatusPill";

/** A service record lists no regions; its detail reads them from the deployment that runs it. */
function RegionTags({ serviceId }: { serviceId: string }) {
  const regions = shownRegions(useKoyebService(serviceId).data?.regions);
  return regions.length === 0 ? (
    <span className="koyeb-muted">—</span>
  ) : (
    <span className="koyeb-region-tags">
      {regions.map((r) => (
        <span key={r} className="console-tag">
          {r}
        </span>
      ))}
    </span>
  );
}

function ServiceActions({ service }: { service: KoyebService }) {
  const redeploy = useKoyebRedeploy();
  const pause = useKoyebPause();
  const resume = useKoyebResume();
  return (
    <span className="koyeb-actions">
      <ActionButton label="Redeploy" icon={RefreshCw} variant="primary" run={() => redeploy.mutateAsync(service.id)} />
      {canPauseKoyebService(service) && (
        <ActionButton label="Pausar" icon={Pause} variant="warning" confirm run={() => pause.mutateAsync(service.id)} />
      )}
      {canResumeKoyebService(service) && (
        <ActionButton label="Reanudar" icon={Play} variant="primary" run={() => resume.mutateAsync(service.id)} />
      )}
    </span>
  );
}

interface ServiceRowProps {
  service: KoyebService;
  index: number;
  selected: boolean;
  onSelect: (id: string | null) => void;
}

function ServiceRow({ service, index, selected, onSelect }: ServiceRowProps) {
  const classes = ["koyeb-grid", "koyeb-service-row"];
  if (service.state !== "HEALTHY") classes.push("koyeb-service-row--unwell");
  if (selected) classes.push("koyeb-service-row--selected");
  return (
    <>
      <motion.div
        className={classes.join(" ")}
        data-service={service.name}
        role="button"
        tabIndex={0}
        aria-expanded={selected}
        initial={{ opacity: 0, x: -8 }}
        animate={{ opacity: 1, x: 0 }}
        transition={{ delay: index * 0.04 }}
        onClick={() => onSelect(service.id)}
        onKeyDown={(event) => {
          if (event.target === event.currentTarget && (event.key === "Enter" || event.key === " ")) {
            event.preventDefault();
            onSelect(service.id);
          }
        }}
      >
        <span className="koyeb-cell">
          <span className="koyeb-service-row__name truncate">{service.name}</span>
          <span className="koyeb-small-caps">{serviceTypeText(service.type)}</span>
        </span>
        <RegionTags serviceId={service.id} />
        <span>
          <StatusPill state={service.state} />
        </span>
        <span className="koyeb-muted">{relativeTimeEn(service.updated_at)}</span>
        <span className="koyeb-row-end">
          <ServiceActions service={service} />
          <motion.span animate={{ rotate: selected ? 90 : 0 }} className="koyeb-chevron">
            <ChevronRight size={14} aria-hidden="true" />
          </motion.span>
        </span>
      </motion.div>
      <AnimatePresence initial={false}>
        {selected && <ServiceDetail key={service.id} service={service} onClose={() => onSelect(null)} />}
      </AnimatePresence>
    </>
  );
}

interface AppCardProps {
  app: KoyebApp;
  services: KoyebService[];
  index: number;
  expanded: boolean;
  onToggle: () => void;
  selected: string | null;
  onSelect: (id: string | null) => void;
}

function AppCard({ app, services, index, expanded, onToggle, selected, onSelect }: AppCardProps) {
  const { healthy, degraded } = koyebFigures(services);
  const edge = degraded > 0 ? "var(--koyeb)" : "var(--ok)";
  return (
    <motion.section
      className="console-card koyeb-app"
      data-app={app.name}
      style={{ borderLeftColor: edge }}
      initial={{ opacity: 0, y: 8 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ delay: index * 0.06 }}
    >
      <button type="button" className="koyeb-app__head" aria-expanded={expanded} onClick={onToggle}>
        <span className="koyeb-tile">
          <Cpu size={16} aria-hidden="true" />
        </span>
        <span className="koyeb-cell">
          <span className="koyeb-app__name">{app.name}</span>
          <span className="koyeb-muted">
            {plural(services.length, "service")} · updated {relativeTimeEn(app.updated_at)}
          </span>
        </span>
        <span className="koyeb-app__summary">
          <span className="koyeb-mono">
            <span className="koyeb-healthy">{healthy} HEALTHY</span>
            {degraded > 0 && <span style={{ color: edge }}> · {degraded} DEGRADED</span>}
          </span>
          <span className="koyeb-small-caps">{plural(services.length, "service")}</span>
          <motion.span animate={{ rotate: expanded ? 180 : 0 }} className="koyeb-chevron">
            <ChevronDown size={16} aria-hidden="true" />
          </motion.span>
        </span>
      </button>
      {expanded && (
        <div className="koyeb-app__body">
          <div className="koyeb-grid console-table__head" lang="en">
            <span>Service</span>
            <span>Regions</span>
            <span>Status</span>
            <span>Last deploy</span>
            <span />
          </div>
          {services.length === 0 ? (
            <p className="console-empty" lang="en">No services in this app</p>
          ) : (
            services.map((service, i) => (
              <ServiceRow key={service.id} service={service} index={i} selected={selected === service.id} onSelect={onSelect} />
            ))
          )}
        </div>
      )}
    </motion.section>
  );
}

/**
 * Every app as a card that unfolds into its services; one service at a time shows its detail. A
 * card counts its app's services, so without the services there are no cards to draw.
 */
export function AppsTab({ initialOpen, onNewApp }: { initialOpen: string | null; onNewApp: () => void }) {
  const apps = useKoyebApps();
  const services = useKoyebServices();
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set(initialOpen ? [initialOpen] : []));
  const [selected, setSelected] = useState<string | null>(null);
  const appList = apps.data ?? [];
  const serviceList = services.data ?? [];
  const token = useTaggedToken("koyeb");
  const moreApps = useListMore(koyebQueries.apps(token));
  const moreServices = useListMore(koyebQueries.services(token));

  const failure = firstFailure([apps, services]);
  const toggle = (id: string) => setExpanded((open) => toggled(open, id));

  return (
    <div className="console-stack">
      <div className="koyeb-tab-head">
        <h2 className="koyeb-tab-head__title">{withCount("Apps", apps.data?.length)}</h2>
        <button type="button" className="console-button" onClick={onNewApp}>
          <Plus size={14} aria-hidden="true" /> New App
        </button>
      </div>
      <QueryFailure provider="koyeb" query={failure} />
      {failedWithoutData(failure) ? null : apps.isPending || services.isPending ? (
        <PlaceholderRows count={3} kind="card" />
      ) : loadedEmpty(apps, appList.length) ? (
        <div className="console-empty" lang="en">
          <Globe size={28} aria-hidden="true" />
          No apps found. Create your first app to get started.
        </div>
      ) : (
        appList.map((app, i) => (
          <AppCard
            key={app.id}
            app={app}
            services={servicesOf(app, serviceList)}
            index={i}
            expanded={expanded.has(app.id)}
            onToggle={() => toggle(app.id)}
            selected={selected}
            onSelect={setSelected}
          />
        ))
      )}
      {moreApps && <MoreExist provider="koyeb" what="apps" />}
      {moreServices && <MoreExist provider="koyeb" what="services" />}
    </div>
  );
}
