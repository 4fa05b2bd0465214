import { CircleCheck, CircleX, Cpu, MapPin, ScrollText, Server, X } from "lucide-react";
import { motion } from "../../core/motion";
import { useState, type ReactNode } from "react";
import type { KoyebDeployment, KoyebDomain, KoyebInstance, KoyebService } from "../../providers/koyeb/client";
import { koyebQueries, useKoyebDomains, useKoyebInstances, useKoyebService, useKoyebServiceDeployments, useListMore } from "../../providers/queries";
import { DeployFigures } from "../shared/DeployFigures";
import { koyebOutcomes } from "../shared/deployOutcomes";
import { useTaggedToken } from "../../providers/queries/shared";
import { CopyButton, failedWithoutData, firstFailure, loadedEmpty, MoreExist, PlaceholderRows, QueryFailure, UNFOLD, withCount } from "../shared";
import { isFailed, koyebDuration, serviceTypeText, shortSha } from "./koyeb";
import { ServiceLogs } from "./ServiceLogs";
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

/** What a part of the detail reads of its query; its failure is told once, above the parts. */
interface Read<T> {
  data: readonly T[] | undefined;
  isPending: boolean;
  isSuccess: boolean;
}

interface RowsProps<T> {
  query: Read<T>;
  placeholders: number;
  empty: string;
  row: (item: T) => ReactNode;
  /** What holds the rows, when they are drawn. */
  list?: (rows: ReactNode) => ReactNode;
}

/** Placeholders while loading, the empty text once loaded empty, else the rows. */
function Rows<T>({ query, placeholders, empty, row, list = (rows) => rows }: RowsProps<T>) {
  const items = query.data ?? [];
  if (query.isPending) return <PlaceholderRows count={placeholders} />;
  if (loadedEmpty(query, items.length)) return <p className="console-empty" lang="en">{empty}</p>;
  return list(items.map(row));
}

function HistoryRow({ deployment: d }: { deployment: KoyebDeployment }) {
  const failed = isFailed(d);
  const Icon = failed ? CircleX : CircleCheck;
  return (
    <li className="koyeb-history__row">
      <Icon size={14} className={failed ? "koyeb-error-text" : "koyeb-healthy"} aria-hidden="true" />
      <span className={`koyeb-mono ${failed ? "koyeb-error-text" : "koyeb-healthy"}`}>{shortSha(d)}</span>
      <span className="koyeb-mono koyeb-muted">{koyebDuration(d)}</span>
      <span className="truncate koyeb-grow">{d.metadata.git.message ?? "No commit message"}</span>
      {d.version && <span className="koyeb-mono koyeb-muted">v{d.version}</span>}
      <DeploymentTag deployment={d} />
    </li>
  );
}

function DomainRow({ domain: d }: { domain: KoyebDomain }) {
  return (
    <div className="koyeb-box__row">
      <span className="truncate koyeb-grow">{d.name}</span>
      <CopyButton text={d.name} what={`el dominio ${d.name}`} />
      {d.type === "AUTOASSIGNED" ? <span className="console-tag console-tag--ok">auto</span> : <span className="console-tag console-tag--lavender">custom</span>}
      {d.status === "ACTIVE" ? <span className="console-tag console-tag--ok">active</span> : <span className="console-tag console-tag--warn">{d.status}</span>}
    </div>
  );
}

function InstanceRow({ instance: i }: { instance: KoyebInstance }) {
  return (
    <div className="koyeb-box__row">
      <MapPin size={12} aria-hidden="true" />
      <span className="console-tag">{i.region}</span>
      <span className={`koyeb-mono koyeb-instance--${instanceTone(i.status)}`}>{i.status.toUpperCase()}</span>
    </div>
  );
}

/** `count` is unknown while the box's list is loading. */
function Box({ title, count, more, children }: { title: string; count: number | undefined; more: boolean; children: ReactNode }) {
  return (
    <section className="koyeb-box">
      <h3 className="koyeb-box__title">{withCount(title, count)}</h3>
      {children}
      {more && <MoreExist provider="koyeb" what={title.toLowerCase()} />}
    </section>
  );
}

/** "…" while the instances load, "—" where there are none or they could not be read. */
function healthyInstances(query: Read<KoyebInstance>): string {
  if (query.isPending) return "…";
  const instances = query.data ?? [];
  return instances.length === 0 ? "—" : String(instances.filter((i) => i.status === "HEALTHY").length);
}

/**
 * One service unfolded under its row: facts, recent deployments, domains and instances. Four
 * queries, one failure told: the panel (or the notice) above the parts, and a part that failed
 * with nothing loaded left out rather than drawn empty.
 */
export function ServiceDetail({ service, onClose }: { service: KoyebService; onClose: () => void }) {
  const token = useTaggedToken("koyeb");
  const detailQuery = useKoyebService(service.id);
  const history = useKoyebServiceDeployments(service.id);
  const domains = useKoyebDomains(service.app_id);
  const instances = useKoyebInstances(service.id);
  const moreDomains = useListMore(koyebQueries.domains(token, service.app_id));
  const moreInstances = useListMore(koyebQueries.instances(token, service.id));
  const failure = firstFailure([detailQuery, history, domains, instances]);
  const { data: detail, isPending } = detailQuery;
  const loaded = !isPending && detail;
  const regions = detail?.regions ?? [];
  const [logsShown, setLogsShown] = useState(false);
  return (
    <motion.div className="koyeb-detail" {...UNFOLD}>
      <div className="koyeb-detail__inner">
        <div className="koyeb-detail__head">
          <span className="koyeb-tile koyeb-tile--orange">
            <Cpu size={16} aria-hidden="true" />
          </span>
          <span className="koyeb-cell">
            <span className="koyeb-app__name">{isPending ? "Loading..." : service.name}</span>
            <span className="koyeb-small-caps">{serviceTypeText(service.type)}</span>
          </span>
          <CopyButton text={service.id} what="el ID del servicio" />
          {loaded && <StatusPill state={detail.state} />}
          {loaded && detail.version && <span className="koyeb-mono koyeb-muted">v{detail.version}</span>}
          <button type="button" className="console-button" aria-pressed={logsShown} onClick={() => setLogsShown((shown) => !shown)}>
            <ScrollText size={13} aria-hidden="true" /> Logs
          </button>
          <button type="button" className="icon-button koyeb-detail__close" aria-label="Close" onClick={onClose}>
            <X size={14} aria-hidden="true" />
          </button>
        </div>

        <QueryFailure provider="koyeb" query={failure} />
        {logsShown && <ServiceLogs service={service} />}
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
            <Fact label="Instances">{healthyInstances(instances)}</Fact>
          </div>
        )}

        {!failedWithoutData(history) && (
          <>
            <h3 className="koyeb-box__title">Deployment History</h3>
            <Rows
              query={history}
              placeholders={3}
              empty="No deployments"
              row={(d) => <HistoryRow key={d.id} deployment={d} />}
              list={(rows) => <ul className="koyeb-history">{rows}</ul>}
            />
          </>
        )}

        {history.data && <DeployFigures provider="koyeb" project={service.id} outcomes={koyebOutcomes(history.data)} />}
        <div className="koyeb-boxes">
          {!failedWithoutData(domains) && (
            <Box title="Domains" count={domains.data?.length} more={moreDomains}>
              <Rows query={domains} placeholders={2} empty="No domains" row={(d) => <DomainRow key={d.id} domain={d} />} />
            </Box>
          )}
          {!failedWithoutData(instances) && (
            <Box title="Instances" count={instances.data?.length} more={moreInstances}>
              <Rows query={instances} placeholders={2} empty="No instances" row={(i) => <InstanceRow key={i.id} instance={i} />} />
            </Box>
          )}
        </div>
      </div>
    </motion.div>
  );
}
