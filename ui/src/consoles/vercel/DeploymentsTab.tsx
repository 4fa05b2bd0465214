import { ChevronDown, ChevronUp, Filter, GitBranch, RefreshCw, X } from "lucide-react";
import { AnimatePresence } from "../../core/motion";
import { memo, useCallback, useMemo, useState, type CSSProperties } from "react";
import { clip, compactAge } from "../../core/timeTexts";
import { useVercelCancelDeployment, useVercelDeploymentList, useVercelOlderDeployments, useVercelRedeploy } from "../../providers/queries";
import type { VercelDeployment, VercelRedeploySource } from "../../providers/vercel/client";
import { ActionButton, ConsoleTable, failedWithoutData, FilterChip, loadedEmpty, QueryFailure, usePlaces } from "../shared";
import { DeploymentDetail } from "./DeploymentDetail";
import {
  filterActive,
  filterDeployments,
  rowEntrance,
  stateLook,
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

interface EntryProps {
  deployment: VercelDeployment;
  /** The row's fade-in (see rowEntrance); the one it is first drawn with stays. */
  entrance: CSSProperties;
  /** The deployment's age as the row shows it, so that the row is drawn again when it changes. */
  age: string;
  open: boolean;
  /** Opened last: the detail keeps its presence wrapper, for its closing animation. */
  last: boolean;
  onToggle: (uid: string) => void;
  onClose: () => void;
  redeploy: (deployment: VercelRedeploySource) => Promise<unknown>;
  cancel: (uid: string) => Promise<unknown>;
}

/** One deployment's row and its unfolding detail; drawn again only when one of its props changes. */
const DeploymentEntry = memo(function DeploymentEntry({ deployment: d, entrance, age, open, last, onToggle, onClose, redeploy, cancel }: EntryProps) {
  const { action, key: state } = stateLook(d.readyState);
  const branch = d.meta?.githubCommitRef;
  const message = d.meta?.githubCommitMessage;
  const repo = d.meta?.githubCommitRepo;
  const [style] = useState(entrance);
  return (
    <>
      <div
        className={`console-table__row deployment-row deployment-row--${state}`}
        data-uid={d.uid}
        style={style}
        role="button"
        tabIndex={0}
        aria-expanded={open}
        onClick={() => onToggle(d.uid)}
        onKeyDown={(event) => (event.key === "Enter" || event.key === " ") && event.target === event.currentTarget && onToggle(d.uid)}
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
        <span className="mono deployment-row__age">{age}</span>
        <span>
          <StatusBadge readyState={d.readyState} />
        </span>
        <span className="deployment-row__actions">
          {action === "redeploy" && <ActionButton label="Redeploy" icon={RefreshCw} variant="primary" run={() => redeploy(d)} />}
          {action === "cancel" && <ActionButton label="Cancelar" icon={X} variant="danger" confirm run={() => cancel(d.uid)} />}
          {open ? <ChevronUp size={14} aria-hidden="true" /> : <ChevronDown size={14} aria-hidden="true" />}
        </span>
      </div>
      {/* Only the row opened last keeps a presence wrapper (for its closing animation): a long list stays cheap. */}
      {last && <AnimatePresence initial={false}>{open && <DeploymentDetail uid={d.uid} listed={d} onClose={onClose} />}</AnimatePresence>}
    </>
  );
});

/** The open deployment, if any, and the one opened last. */
interface Opening {
  open?: string;
  last?: string;
}

/** Every loaded deployment, filtered, with its actions and an unfolding detail per row. */
export const DeploymentsTab = memo(function DeploymentsTab({ search, initialOpen }: { search: string; initialOpen?: string }) {
  const pages = useVercelDeploymentList();
  const older = useVercelOlderDeployments();
  const redeploy = useVercelRedeploy();
  const cancel = useVercelCancelDeployment();
  const [status, setStatus] = useState<StatusChoice>("all");
  const [target, setTarget] = useState("all");
  const [opening, setOpening] = useState<Opening>({ open: initialOpen, last: initialOpen });
  const toggle = useCallback((uid: string) => setOpening(({ open, last }) => (open === uid ? { last } : { open: uid, last: uid })), []);
  const close = useCallback(() => setOpening(({ last }) => ({ last })), []);

  const list = pages.data?.items ?? NO_DEPLOYMENTS;
  const targets = useMemo(() => targetChoices(list), [list]);
  const filter = useMemo(() => ({ search, status, target }), [search, status, target]);
  const shown = useMemo(() => filterDeployments(list, filter), [list, filter]);
  const places = usePlaces(list, shown);
  const now = Date.now();

  if (failedWithoutData(pages)) return <QueryFailure provider="vercel" query={pages} />;
  return (
    <div className="deployments">
      <QueryFailure provider="vercel" query={pages} />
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
        loading={pages.isLoading}
        placeholders={8}
        empty={
          loadedEmpty(pages, shown.length) && (
            <p className="console-empty" lang="en">{filterActive(filter) ? "No deployments match the current filters" : "No deployments found"}</p>
          )
        }
        rows={shown.map((d, index) => (
          <DeploymentEntry
            key={d.uid}
            deployment={d}
            entrance={rowEntrance(index)}
            age={compactAge(d.createdAt, now)}
            open={opening.open === d.uid}
            last={opening.last === d.uid}
            onToggle={toggle}
            onClose={close}
            redeploy={redeploy.mutateAsync}
            cancel={cancel.mutateAsync}
          />
        ))}
        places={places}
      >
        {list.length > 0 && (
          <div className="deployments__footer">
            <span>
              {shown.length} of {list.length} deployments
            </span>
            {pages.data?.more && (
              <button type="button" className="console-button" disabled={older.isPending} onClick={() => older.mutate()}>
                {older.isPending ? "Cargando..." : "Cargar más"}
              </button>
            )}
          </div>
        )}
      </ConsoleTable>
    </div>
  );
});
