import { ChevronDown, ChevronUp, Filter, GitBranch, RefreshCw, X } from "lucide-react";
import { AnimatePresence } from "motion/react";
import { Fragment, useMemo, useState } from "react";
import { clip, compactAge } from "../../core/timeTexts";
import { useVercelCancelDeployment, useVercelDeploymentPages, useVercelRedeploy } from "../../providers/queries";
import type { VercelDeployment, VercelRedeploySource } from "../../providers/vercelClient";
import { ActionButton, ConsoleTable, FilterChip, ProviderErrorPanel } from "../shared";
import { DeploymentDetail } from "./DeploymentDetail";
import {
  filterActive,
  filterDeployments,
  rowAction,
  rowDelay,
  STATUSES,
  statusChipLabel,
  targetChipLabel,
  targetChoices,
  type StatusChoice,
} from "./deployments";
import { StatusBadge } from "./StatusBadge";

const NO_DEPLOYMENTS: VercelDeployment[] = [];

function StatusChips({ value, onChange }: { value: StatusChoice; onChange: (status: StatusChoice) => void }) {
  return STATUSES.map((status) => (
    <FilterChip key={status} pressed={status === value} onPress={() => onChange(status)} className={`status-chip--${status.toLowerCase()}`}>
      {statusChipLabel(status)}
    </FilterChip>
  ));
}

interface RowProps {
  deployment: VercelDeployment;
  index: number;
  open: boolean;
  now: number;
  onToggle: () => void;
  redeploy: (deployment: VercelRedeploySource) => Promise<unknown>;
  cancel: (uid: string) => Promise<unknown>;
}

function DeploymentRow({ deployment: d, index, open, now, onToggle, redeploy, cancel }: RowProps) {
  const action = rowAction(d.readyState);
  const branch = d.meta?.githubCommitRef;
  const message = d.meta?.githubCommitMessage;
  const repo = d.meta?.githubCommitRepo;
  const state = d.readyState.toLowerCase();
  return (
    <div
      className={`console-table__row deployment-row deployment-row--${state}`}
      data-uid={d.uid}
      style={{ animationDelay: `${rowDelay(index)}s` }}
      role="button"
      tabIndex={0}
      aria-expanded={open}
      onClick={onToggle}
      onKeyDown={(event) => (event.key === "Enter" || event.key === " ") && event.target === event.currentTarget && onToggle()}
    >
      <span className={`deployment-row__name truncate${d.readyState === "ERROR" ? " text-error" : ""}`}>{d.name}</span>
      <span className="deployment-row__branch truncate">
        <GitBranch size={12} aria-hidden="true" /> <span className="mono">{branch ? clip(branch, 20) : "—"}</span>
      </span>
      <span className="deployment-row__commit">
        <span className="truncate">{message ? clip(message, 40) : "—"}</span>
        {repo && <span className="deployment-row__repo truncate">{`${d.meta?.githubCommitOrg ?? ""}/${repo}`}</span>}
      </span>
      <span className={`deployment-row__target mono${d.target === "production" ? " deployment-row__target--production" : ""}`}>
        {d.target ? d.target.toUpperCase() : "—"}
      </span>
      <span className="mono deployment-row__age">{compactAge(d.createdAt, now)}</span>
      <span>
        <StatusBadge readyState={d.readyState} />
      </span>
      <span className="deployment-row__actions">
        {action === "redeploy" && <ActionButton label="Redeploy" icon={RefreshCw} variant="primary" run={() => redeploy(d)} />}
        {action === "cancel" && <ActionButton label="Cancelar" icon={X} variant="danger" confirm run={() => cancel(d.uid)} />}
        {open ? <ChevronUp size={14} aria-hidden="true" /> : <ChevronDown size={14} aria-hidden="true" />}
      </span>
    </div>
  );
}

/** Every loaded deployment, filtered, with its actions and an unfolding detail per row. */
export function DeploymentsTab({ search, initialOpen }: { search: string; initialOpen?: string }) {
  const pages = useVercelDeploymentPages();
  const redeploy = useVercelRedeploy();
  const cancel = useVercelCancelDeployment();
  const [status, setStatus] = useState<StatusChoice>("all");
  const [target, setTarget] = useState("all");
  const [openUid, setOpen] = useState<string | undefined>(initialOpen);
  const [lastOpened, setLastOpened] = useState<string | undefined>(initialOpen);
  const setOpenUid = (uid: string | undefined) => {
    setOpen(uid);
    if (uid) setLastOpened(uid);
  };

  const list = useMemo(() => pages.data?.pages.flatMap((page) => page.deployments) ?? NO_DEPLOYMENTS, [pages.data]);
  const targets = useMemo(() => targetChoices(list), [list]);
  const filter = { search, status, target };
  const shown = useMemo(() => filterDeployments(list, { search, status, target }), [list, search, status, target]);
  const now = Date.now();

  return (
    <div className="deployments">
      {pages.error && <ProviderErrorPanel provider="vercel" error={pages.error} onRetry={() => pages.refetch()} />}
      <div className="filter-bar">
        <Filter size={14} aria-hidden="true" className="filter-bar__icon" />
        <StatusChips value={status} onChange={setStatus} />
        <span className="filter-bar__divider" />
        {targets.map((choice) => (
          <FilterChip key={choice} pressed={choice === target} onPress={() => setTarget(choice)}>
            {targetChipLabel(choice)}
          </FilterChip>
        ))}
      </div>
      <ConsoleTable
        title="Deployments"
        shown={shown.length}
        total={list.length}
        columns={["Project", "Branch", "Commit", "Target", "Time", "Status", ""]}
        colsClass="deployment-grid"
        className="console-card--flush"
        heading="h3"
        loading={pages.isLoading}
        placeholders={8}
        empty={<p className="console-empty">{filterActive(filter) ? "No deployments match the current filters" : "No deployments found"}</p>}
        rows={shown.map((d, index) => (
          <Fragment key={d.uid}>
            <DeploymentRow
              deployment={d}
              index={index}
              now={now}
              open={openUid === d.uid}
              onToggle={() => setOpenUid(openUid === d.uid ? undefined : d.uid)}
              redeploy={redeploy.mutateAsync}
              cancel={cancel.mutateAsync}
            />
            {/* Only the row opened last keeps a presence wrapper (for its closing animation): a long list stays cheap. */}
            {lastOpened === d.uid && (
              <AnimatePresence initial={false}>
                {openUid === d.uid && <DeploymentDetail uid={d.uid} onClose={() => setOpenUid(undefined)} />}
              </AnimatePresence>
            )}
          </Fragment>
        ))}
      >
        {list.length > 0 && (
          <div className="deployments__footer">
            <span>
              {shown.length} of {list.length} deployments
            </span>
            {pages.hasNextPage && (
              <button
                type="button"
                className="console-button"
                disabled={pages.isFetchingNextPage}
                onClick={() => void pages.fetchNextPage()}
              >
                {pages.isFetchingNextPage ? "Cargando..." : "Cargar más"}
              </button>
            )}
          </div>
        )}
      </ConsoleTable>
    </div>
  );
}
