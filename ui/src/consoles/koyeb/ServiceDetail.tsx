import { CircleCheck, CircleX, Cpu, MapPin, Server, X } from "lucide-react";
import { motion } from "motion/react";
import type { ReactNode } from "react";
import type { KoyebService } from "../../providers/koyebClient";
import { koyebQueries, useKoyebDomains, useKoyebInstances, useKoyebService, useKoyebServiceDeployments, useListMore } from "../../providers/queries";
import { useTaggedToken } from "../../providers/queries/shared";
import { loadedEmpty, MoreExist, PlaceholderRows, QueryFailure, UNFOLD, withCount } from "../shared";
import { isFailed, koyebDuration, serviceTypeText, shortSha } from "./koyeb";
import { DeploymentTag, StatusPill } from "./StatusPill";

function Fact({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="koyeb-fact">
      <span className="koyeb-small-caps">{label}</span>
      <span className="koyeb-fact__value">{children}</span>
    </div>
  );
}

const instanceTone = (status: string) => (status === "HEALTHY" ? "healthy" : status === "ERROR" ? "error" : "warn");

function History({ serviceId }: { serviceId: string }) {
  const query = useKoyebServiceDeployments(serviceId);
  const deployments = query.data ?? [];
  if (query.isPending) return <PlaceholderRows count={3} />;
  if (loadedEmpty(query, deployments.length)) return <p className="console-empty">No deployments</p>;
  return (
    <>
      <QueryFailure provider="koyeb" query={query} />
      <ul className="koyeb-history">
        {deployments.map((d) => {
          const failed = isFailed(d);
          const Icon = failed ? CircleX : CircleCheck;
          return (
            <li key={d.id} className="koyeb-history__row">
              <Icon size={14} className={failed ? "koyeb-error-text" : "koyeb-healthy"} aria-hidden="true" />
              <span className={`koyeb-mono ${failed ? "koyeb-error-text" : "koyeb-healthy"}`}>{shortSha(d)}</span>
              <span className="koyeb-mono koyeb-muted">{koyebDuration(d)}</span>
              <span className="truncate koyeb-grow">{d.metadata.git.message ?? "No commit message"}</span>
              {d.version && <span className="koyeb-mono koyeb-muted">v{d.version}</span>}
              <DeploymentTag deployment={d} />
            </li>
          );
        })}
      </ul>
    </>
  );
}

/** `count` is unknown while the box's list is loading or failed to load. */
function Box({ title, count, more, children }: { title: string; count: number | undefined; more: boolean; children: ReactNode }) {
  return (
    <section className="koyeb-box">
      <h4 className="koyeb-box__title">{withCount(title, count)}</h4>
      {children}
      {more && <MoreExist provider="koyeb" what={title.toLowerCase()} />}
    </section>
  );
}

function Domains({ appId }: { appId: string }) {
  const query = useKoyebDomains(appId);
  const domains = query.data ?? [];
  const more = useListMore(koyebQueries.domains(useTaggedToken("koyeb"), appId));
  return (
    <Box title="Domains" count={query.data?.length} more={more}>
      <QueryFailure provider="koyeb" query={query} />
      {query.isPending ? (
        <PlaceholderRows count={2} />
      ) : loadedEmpty(query, domains.length) ? (
        <p className="console-empty">No domains</p>
      ) : (
        domains.map((d) => (
          <div key={d.id} className="koyeb-box__row">
            <span className="truncate koyeb-grow">{d.name}</span>
            {d.type === "AUTOASSIGNED" ? <span className="console-tag console-tag--ok">auto</span> : <span className="console-tag console-tag--lavender">custom</span>}
            {d.status === "ACTIVE" ? <span className="console-tag console-tag--ok">active</span> : <span className="console-tag console-tag--warn">{d.status}</span>}
          </div>
        ))
      )}
    </Box>
  );
}

function Instances({ serviceId }: { serviceId: string }) {
  const query = useKoyebInstances(serviceId);
  const instances = query.data ?? [];
  const more = useListMore(koyebQueries.instances(useTaggedToken("koyeb"), serviceId));
  return (
    <Box title="Instances" count={query.data?.length} more={more}>
      <QueryFailure provider="koyeb" query={query} />
      {query.isPending ? (
        <PlaceholderRows count={2} />
      ) : loadedEmpty(query, instances.length) ? (
        <p className="console-empty">No instances</p>
      ) : (
        instances.map((i) => (
          <div key={i.id} className="koyeb-box__row">
            <MapPin size={12} aria-hidden="true" />
            <span className="console-tag">{i.region}</span>
            <span className={`koyeb-mono koyeb-instance--${instanceTone(i.status)}`}>{i.status.toUpperCase()}</span>
          </div>
        ))
      )}
    </Box>
  );
}

/** Unknown ("—") where the instances could not be read: the Instances box below says why. */
function HealthyInstances({ serviceId }: { serviceId: string }) {
  const { data: instances, isPending } = useKoyebInstances(serviceId);
  if (isPending) return <>…</>;
  if (!instances || instances.length === 0) return <>—</>;
  return <>{instances.filter((i) => i.status === "HEALTHY").length}</>;
}

/** One service unfolded under its row: facts, recent deployments, domains and instances. */
export function ServiceDetail({ service, onClose }: { service: KoyebService; onClose: () => void }) {
  const query = useKoyebService(service.id);
  const { data: detail, isPending } = query;
  const loaded = !isPending && detail;
  const regions = detail?.regions ?? [];
  return (
    <motion.div
      className="koyeb-detail"
      {...UNFOLD}
    >
      <div className="koyeb-detail__inner">
        <div className="koyeb-detail__head">
          <span className="koyeb-tile koyeb-tile--orange">
            <Cpu size={16} aria-hidden="true" />
          </span>
          <span className="koyeb-cell">
            <span className="koyeb-app__name">{isPending ? "Loading..." : service.name}</span>
            <span className="koyeb-small-caps">{serviceTypeText(service.type)}</span>
          </span>
          {loaded && <StatusPill state={detail.state} />}
          {loaded && detail.version && <span className="koyeb-mono koyeb-muted">v{detail.version}</span>}
          <button type="button" className="icon-button koyeb-detail__close" aria-label="Close" onClick={onClose}>
            <X size={14} aria-hidden="true" />
          </button>
        </div>

        <QueryFailure provider="koyeb" query={query} />
        {loaded && (
          <div className="koyeb-facts">
            <Fact label="Port">
              <Server size={13} aria-hidden="true" /> {detail.port ?? "—"}
            </Fact>
            <Fact label="Scaling">{detail.scalings ? `${detail.scalings.min ?? "—"}–${detail.scalings.max ?? "—"}` : "—"}</Fact>
            <Fact label="Regions">
              {regions.length === 0
                ? "—"
                : regions.map((r) => (
                    <span key={r} className="console-tag">
                      {r}
                    </span>
                  ))}
            </Fact>
            <Fact label="Instances">
              <HealthyInstances serviceId={service.id} />
            </Fact>
          </div>
        )}

        <h4 className="koyeb-box__title">Deployment History</h4>
        <History serviceId={service.id} />

        <div className="koyeb-boxes">
          <Domains appId={service.app_id} />
          <Instances serviceId={service.id} />
        </div>
      </div>
    </motion.div>
  );
}
