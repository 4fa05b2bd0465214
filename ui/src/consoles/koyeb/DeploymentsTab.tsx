import { CircleCheck, CircleX, Clock, Filter, Globe, X } from "lucide-react";
import { motion } from "../../core/motion";
import { useMemo, useState } from "react";
import { relativeTimeEn } from "../../core/timeTexts";
import { canCancelKoyebDeployment, type KoyebDeployment } from "../../providers/koyeb/client";
import { useKoyebAllDeployments, useKoyebCancelDeployment, useKoyebServices } from "../../providers/queries";
import { ActionButton, ConsoleTable, EmptyNote, failedWithoutData, FilterChip, firstFailure, loadedEmpty, QueryFailure } from "../shared";
import { chipLabel, DEPLOYMENT_CHIPS, filterDeployments, isFailed, koyebDuration, shortSha, type DeploymentChip } from "./koyeb";

function StatusCell({ deployment }: { deployment: KoyebDeployment }) {
  const tone = isFailed(deployment) ? "failed" : deployment.state === "HEALTHY" ? "healthy" : "waiting";
  const Icon = tone === "failed" ? CircleX : tone === "healthy" ? CircleCheck : Clock;
  return (
    <span className={`koyeb-status koyeb-status--${tone}`}>
      <Icon size={12} aria-hidden="true" /> {deployment.status}
    </span>
  );
}

function DeploymentRow({ deployment, name, index }: { deployment: KoyebDeployment; name: string | undefined; index: number }) {
  const cancel = useKoyebCancelDeployment();
  const failed = isFailed(deployment);
  const git = deployment.metadata.git;
  return (
    <motion.div
      className={`koyeb-deploy-grid console-table__row koyeb-deploy-row${failed ? " koyeb-deploy-row--failed" : ""}`}
      data-id={deployment.id}
      data-state={deployment.state}
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      transition={{ delay: index * 0.02 }}
    >
      <span className="koyeb-cell-line">
        <span className={`koyeb-dot koyeb-dot--${failed ? "error" : "healthy"}`} />
        <span className="truncate">{name ?? deployment.service_id.slice(0, 8)}</span>
      </span>
      <span className="koyeb-cell">
        <span className="truncate">{git.message ? git.message.slice(0, 50) : "No message"}</span>
        <span className="koyeb-mono koyeb-muted">
          {shortSha(deployment)}
          {git.branch ? ` · ${git.branch}` : ""}
        </span>
      </span>
      <span className="koyeb-mono">v{deployment.version}</span>
      <span>
        <StatusCell deployment={deployment} />
      </span>
      <span className="koyeb-mono koyeb-muted">
        {koyebDuration(deployment)} · {relativeTimeEn(deployment.created_at)}
      </span>
      <span className="koyeb-row-end">
        {canCancelKoyebDeployment(deployment) && (
          <ActionButton icon={X} variant="danger" confirm title="Cancel deployment" run={() => cancel.mutateAsync(deployment.id)} />
        )}
      </span>
    </motion.div>
  );
}

/**
 * The latest deployments of every service, narrowed by the header's search and a status chip.
 * The rows name their service and the search reads those names, so the list needs the services too.
 */
export function DeploymentsTab({ search }: { search: string }) {
  const deployments = useKoyebAllDeployments();
  const services = useKoyebServices();
  const [chip, setChip] = useState<DeploymentChip>("all");
  const names = useMemo(() => new Map((services.data ?? []).map((s) => [s.id, s.name])), [services.data]);
  const all = deployments.data ?? [];
  const shown = filterDeployments(all, (id) => names.get(id), search, chip);
  const failure = firstFailure([deployments, services]);

  return (
    <div className="console-stack">
      <div className="koyeb-chips">
        <Filter size={14} aria-hidden="true" />
        {DEPLOYMENT_CHIPS.map((c) => (
          <FilterChip key={c} pressed={c === chip} onPress={() => setChip(c)}>
            {chipLabel(c)}
          </FilterChip>
        ))}
      </div>
      <QueryFailure provider="koyeb" query={failure} />
      {!failedWithoutData(failure) && (
        <ConsoleTable
          title="Deployments"
          shown={shown.length}
          total={all.length}
          columns={["Service", "Commit", "Version", "Status", "Duration", ""]}
          colsClass="koyeb-deploy-grid"
          className="koyeb-table"
          loading={deployments.isPending}
          placeholders={6}
          empty={loadedEmpty(deployments, shown.length) && <EmptyNote icon={<Globe size={24} aria-hidden="true" />}>No deployments found</EmptyNote>}
          rows={shown.map((d, i) => <DeploymentRow key={d.id} deployment={d} name={names.get(d.service_id)} index={i} />)}
        />
      )}
    </div>
  );
}
