import type { UseQueryResult } from "@tanstack/react-query";
import { ChevronDown, Filter, Globe, Undo2, X } from "lucide-react";
import { motion } from "../../core/motion";
import { useState } from "react";
import { buildDuration, clip } from "../../core/timeTexts";
import { useRenderCancelDeploy, useRenderDeploys, useRenderRollback } from "../../providers/queries";
import { canCancelRenderDeploy, canRollBackRenderDeploy, type RenderService } from "../../providers/render/client";
import { ConfirmAction } from "../shared/ConfirmAction";
import { ActionButton, agoEn, ConsoleTable, EmptyNote, failedWithoutData, FilterChip, firstFailure, loadedEmpty, QueryFailure } from "../shared";
import { DEPLOY_FILTERS, deployStatusText, deployTone, shortCommit, visibleDeploys, type DeployFilter } from "./deploys";
import { DeployDot, DeployPill } from "./Pills";

function ServiceMenu({ services, chosen, onChoose }: { services: RenderService[]; chosen: RenderService | undefined; onChoose: (id: string) => void }) {
  const [open, setOpen] = useState(false);
  return (
    <div className="render-menu">
      <button type="button" className="console-button render-menu__button" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        {chosen?.name ?? "Select service"}
        <ChevronDown size={13} className={open ? "render-menu__chevron--open" : undefined} aria-hidden="true" />
      </button>
      {open && (
        <ul className="render-menu__list" role="listbox">
          {services.map((s) => (
            <li key={s.id}>
              <button
                type="button"
                role="option"
                aria-selected={s.id === chosen?.id}
                className={`render-menu__item${s.id === chosen?.id ? " render-menu__item--chosen" : ""}`}
                onClick={() => {
                  onChoose(s.id);
                  setOpen(false);
                }}
              >
                {s.name}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function DeploymentsTab({ services: servicesQuery, search }: { services: UseQueryResult<RenderService[], unknown>; search: string }) {
  const [filter, setFilter] = useState<DeployFilter>("all");
  const [chosenId, setChosenId] = useState<string | null>(null);
  const services = servicesQuery.data ?? [];
  const chosen = services.find((s) => s.id === chosenId) ?? services[0];
  const deploys = useRenderDeploys(chosen?.id, 50);
  const cancel = useRenderCancelDeploy();
  const rollback = useRenderRollback();
  const loaded = deploys.data ?? [];
  const rows = visibleDeploys(loaded, services, search, filter);
  // The deploys are the chosen service's: without the services there is none to ask for.
  const failure = firstFailure([servicesQuery, deploys]);
  if (failedWithoutData(failure)) return <QueryFailure provider="render" query={failure} />;
  const empty = loadedEmpty(deploys, rows.length) || loadedEmpty(servicesQuery, services.length);

  return (
    <div className="render-deployments">
      <QueryFailure provider="render" query={failure} />
      <div className="render-chips">
        <Filter size={13} aria-hidden="true" />
        {DEPLOY_FILTERS.map(({ key, label }) => (
          <FilterChip key={key} pressed={filter === key} onPress={() => setFilter(key)}>
            {label}
          </FilterChip>
        ))}
      </div>
      <ConsoleTable
        title="Deployments"
        shown={rows.length}
        total={loaded.length}
        aside={<ServiceMenu services={services} chosen={chosen} onChoose={setChosenId} />}
        columns={["Service", "Commit", "Status", "Duration", "When", ""]}
        colsClass="render-deploys__cols"
        className="render-table"
        loading={servicesQuery.isLoading || deploys.isLoading}
        placeholders={6}
        empty={empty && <EmptyNote icon={<Globe size={28} opacity={0.3} aria-hidden="true" />}>No deployments found</EmptyNote>}
        rows={rows.map(({ deploy, serviceName }, index) => (
          <motion.div
            key={deploy.id}
            className={`console-table__row render-deploys__cols${deployTone(deploy) === "failed" ? " render-row--failed" : ""}`}
            data-deploy={deploy.id}
            data-state={deploy.state}
            initial={{ opacity: 0 }}
            animate={{ opacity: 1 }}
            transition={{ delay: index * 0.03 }}
          >
            <span className="render-name">
              <DeployDot deploy={deploy} amberWhileBuilding />
              <span className="truncate">{serviceName}</span>
            </span>
            <span className="truncate">
              <span className="render-commit">{deploy.commit?.message ? clip(deploy.commit.message, 50) : "—"}</span>
              <span className="render-mono render-faint">{shortCommit(deploy)}</span>
            </span>
            <span>
              <DeployPill deploy={deploy} text={deployStatusText(deploy)} withIcon />
            </span>
            <span className="render-mono">{buildDuration(deploy.createdAt, deploy.finishedAt)}</span>
            <span className="render-when">{agoEn(deploy.createdAt)}</span>
            <span className="render-actions">
              {canRollBackRenderDeploy(deploy) && (
                <ConfirmAction
                  provider="render"
                  label="Rollback"
                  icon={Undo2}
                  variant="warning"
                  title={`Rollback de ${serviceName}`}
                  description={`Se desplegará de nuevo el deploy ${shortCommit(deploy)} (${deploy.commit?.message ?? "sin mensaje"}).`}
                  run={() => rollback.mutateAsync({ serviceId: deploy.serviceId, deployId: deploy.id })}
                />
              )}
              {canCancelRenderDeploy(deploy) && (
                <ActionButton
                  icon={X}
                  title="Cancel deploy"
                  variant="danger"
                  confirm
                  run={() => cancel.mutateAsync({ serviceId: deploy.serviceId, deployId: deploy.id })}
                />
              )}
            </span>
          </motion.div>
        ))}
      />
    </div>
  );
}
