import type { UseQueryResult } from "@tanstack/react-query";
import { Cpu, Globe, Pause, Play, Plus, RefreshCw } from "lucide-react";
import { AnimatePresence, motion } from "../../core/motion";
import { Fragment, useState } from "react";
import { ActionButton, agoEn, ConsoleTable, EmptyNote, failedWithoutData, firstFailure, loadedEmpty, MoreExist, QueryFailure, withCount } from "../shared";
import { renderQueries, useRenderDeploy, useRenderResume, useRenderSuspend, type RenderServicesDeploys } from "../../providers/queries";
import { useListMore, useTaggedToken } from "../../providers/queries/shared";
import type { RenderService } from "../../providers/render/client";
import { renderServiceState, type RenderServiceState } from "../../providers/render/serviceState";
import { NewServiceModal } from "./NewServiceModal";
import { RedeployButton } from "./RedeployButton";
import { StatePill } from "./Pills";
import { ServiceDetail } from "./ServiceDetail";
import { typeLabel, typeTile, visibleServices } from "./services";

interface ServicesTabProps {
  services: UseQueryResult<RenderService[], unknown>;
  /** Every service's newest deploys: whether a service failed is read from them. */
  deploys: RenderServicesDeploys;
  failed: ReadonlySet<string>;
  search: string;
  openId: string | null;
  onOpen: (id: string | null) => void;
}

function RowActions({ service, state }: { service: RenderService; state: RenderServiceState }) {
  const deploy = useRenderDeploy();
  const suspend = useRenderSuspend();
  const resume = useRenderResume();
  switch (state) {
    case "live":
      return (
        <>
          <ActionButton label="Deploy" icon={RefreshCw} variant="primary" run={() => deploy.mutateAsync(service.id)} />
          <ActionButton label="Suspend" icon={Pause} variant="warning" confirm run={() => suspend.mutateAsync(service.id)} />
        </>
      );
    case "suspended":
      return <ActionButton label="Resume" icon={Play} variant="primary" run={() => resume.mutateAsync(service.id)} />;
    case "failed":
      return <RedeployButton serviceId={service.id} />;
  }
}

const ROW_TINTS: Partial<Record<RenderServiceState | "open", string>> = {
  failed: "rgba(255,180,171,0.04)",
  suspended: "rgba(245,158,11,0.02)",
  open: "rgba(66,153,225,0.05)",
};

export function ServicesTab({ services, deploys, failed, search, openId, onOpen }: ServicesTabProps) {
  const [creating, setCreating] = useState(false);
  const list = services.data ?? [];
  const visible = visibleServices(list, search);
  const more = useListMore(renderQueries.services(useTaggedToken("render")));
  // A service's state needs its deploys: without them the rows would call a failed service live.
  const failure = firstFailure([services, ...deploys.failures]);
  return (
    <div className="render-services">
      <div className="render-services__bar">
        <span className="render-services__total">{withCount("Services", services.data?.length)}</span>
        <button type="button" className="console-button console-button--accent" onClick={() => setCreating(true)}>
          <Plus size={14} aria-hidden="true" /> New Service
        </button>
      </div>
      <QueryFailure provider="render" query={failure} />
      {!failedWithoutData(failure) && (
        <ConsoleTable
          title="Services"
          shown={visible.length}
          total={list.length}
          columns={["Name & Type", "Endpoint", { label: "Status", className: "render-center" }, "Last Deployed", ""]}
          colsClass="render-services__cols"
          className="render-table"
          // A row's state waits for its deploys: drawn before them, a failed service would read live.
          loading={services.isLoading || deploys.isLoading}
          placeholders={4}
          empty={
            loadedEmpty(services, visible.length) && (
              <EmptyNote icon={<Globe size={28} opacity={0.3} aria-hidden="true" />}>
                {search.trim() !== "" ? "No services match your search" : "No services configured"}
              </EmptyNote>
            )
          }
          rows={visible.map((service, index) => {
            const state = renderServiceState(service, failed);
            const open = service.id === openId;
            const tile = typeTile(service.type);
            return (
              <Fragment key={service.id}>
                <motion.div
                  className={`console-table__row render-services__cols render-row${open ? " render-row--open" : ""}`}
                  data-service={service.id}
                  data-state={state}
                  style={{ background: ROW_TINTS[open ? "open" : state] }}
                  initial={{ opacity: 0 }}
                  animate={{ opacity: 1 }}
                  transition={{ delay: index * 0.03 }}
                  onClick={() => onOpen(open ? null : service.id)}
                >
                  <span className="render-name">
                    <span className="render-tile" style={{ background: tile.background, color: tile.color }}>
                      <Cpu size={14} aria-hidden="true" />
                    </span>
                    <span className="truncate">
                      <button type="button" className={`render-name__text${state === "failed" ? " render-name__text--failed" : ""}`} aria-expanded={open}>
                        {service.name}
                      </button>
                      <span className="render-name__type">{typeLabel(service.type)}</span>
                    </span>
                  </span>
                  <span className={`truncate render-endpoint${state === "failed" ? " render-endpoint--failed" : ""}`}>
                    {state === "failed" ? "Build Failed" : service.serviceDetails?.url || "—"}
                  </span>
                  <span className="render-center">
                    <StatePill state={state} />
                  </span>
                  <span className="render-when">{agoEn(service.updatedAt)}</span>
                  <span className="render-actions">
                    <RowActions service={service} state={state} />
                  </span>
                </motion.div>
                <AnimatePresence initial={false}>
                  {open && <ServiceDetail key="detail" serviceId={service.id} onClose={() => onOpen(null)} />}
                </AnimatePresence>
              </Fragment>
            );
          })}
        >
          {more && <MoreExist provider="render" what="services" />}
        </ConsoleTable>
      )}
      <NewServiceModal open={creating} onClose={() => setCreating(false)} />
    </div>
  );
}
