import { ChevronDown, Eye, EyeOff, Key, Lock, Plus, Trash2, type LucideIcon } from "lucide-react";
import { useState } from "react";
import { toggled } from "../../core/sets";
import { tint } from "../../core/tint";
import { useVercelAddEnv, useVercelDeleteEnv, useVercelProjectEnv, useVercelProjects } from "../../providers/queries";
import type { VercelEnvTarget, VercelEnvVar, VercelProjectSummary } from "../../providers/vercel/client";
import { ActionButton, CopyButton, failedWithoutData, loadedEmpty, PlaceholderRows, QueryFailure } from "../shared";
import { ENV_TARGETS, envTypeLook, hasRevealToggle, MASK, SENSITIVE_NOTE, shownValue, targetChip, type EnvTypeIcon } from "./envVars";
import { searchProjects } from "./projects";

const NO_PROJECTS: VercelProjectSummary[] = [];

/** Variables without an id (the provider leaves it out on some) are told apart by their key. */
const rowKey = (variable: VercelEnvVar) => variable.id ?? `key:${variable.key}`;

interface PickerProps {
  /** The account's projects; absent while they load or when they could not be read: nothing to pick. */
  projects: VercelProjectSummary[] | undefined;
  search: string;
  selected?: VercelProjectSummary;
  onPick: (id: string) => void;
}

function ProjectPicker({ projects, search, selected, onPick }: PickerProps) {
  const [open, setOpen] = useState(false);
  const shown = searchProjects(projects ?? NO_PROJECTS, search);
  return (
    <div className="picker">
      <button type="button" className="console-button" aria-expanded={open} disabled={projects === undefined} onClick={() => setOpen(!open)}>
        {selected?.name ?? "Select project"}
        <ChevronDown size={14} aria-hidden="true" className={open ? "picker__chevron picker__chevron--open" : "picker__chevron"} />
      </button>
      {open && projects && (
        <ul className="picker__list" role="listbox">
          {shown.length === 0 ? (
            <li className="picker__empty" lang="en">{search !== "" ? "No matching projects" : "No projects"}</li>
          ) : (
            shown.map((project) => (
              <li key={project.id}>
                <button
                  type="button"
                  role="option"
                  aria-selected={project.id === selected?.id}
                  className={`picker__item${project.id === selected?.id ? " picker__item--selected" : ""}`}
                  onClick={() => {
                    onPick(project.id);
                    setOpen(false);
                  }}
                >
                  <span className="picker__tile">{project.name.charAt(0).toUpperCase()}</span>
                  <span className="truncate">{project.name}</span>
                </button>
              </li>
            ))
          )}
        </ul>
      )}
    </div>
  );
}

function AddForm({ projectId, onDone }: { projectId: string; onDone: () => void }) {
  const add = useVercelAddEnv();
  const [key, setKey] = useState("");
  const [value, setValue] = useState("");
  const [target, setTarget] = useState<VercelEnvTarget>("production");
  const clear = () => {
    setKey("");
    setValue("");
  };
  const save = async () => {
    if (key.trim() === "") return;
    await add.mutateAsync({ projectId, variable: { key, value, target: [target], type: "plain" } });
    clear();
    onDone();
  };
  return (
    <div className="env-form">
      <p className="env-form__title">Nueva variable</p>
      <div className="env-form__fields">
        <input className="console-input mono" placeholder="KEY" aria-label="KEY" value={key} onChange={(e) => setKey(e.target.value)} />
        <input className="console-input mono" placeholder="value" aria-label="value" value={value} onChange={(e) => setValue(e.target.value)} />
        <select className="console-input" aria-label="Target" value={target} onChange={(e) => setTarget(e.target.value as VercelEnvTarget)}>
          {ENV_TARGETS.map(([option, label]) => (
            <option key={option} value={option}>
              {label}
            </option>
          ))}
        </select>
        <ActionButton label="Guardar" icon={Plus} variant="primary" run={save} />
        <ActionButton
          label="Cancelar"
          icon={Plus}
          run={async () => {
            clear();
            onDone();
          }}
        />
      </div>
    </div>
  );
}

const TYPE_ICONS: Record<EnvTypeIcon, LucideIcon> = { key: Key, lock: Lock, "eye-off": EyeOff };

function TypeCell({ type }: { type: string }) {
  const look = envTypeLook(type);
  const Icon = TYPE_ICONS[look.icon];
  return (
    <span className="env-type" style={{ color: look.color }}>
      <Icon size={12} aria-hidden="true" /> {look.label}
    </span>
  );
}

function EnvRow({ variable, projectId, revealed, onToggle }: { variable: VercelEnvVar; projectId: string; revealed: boolean; onToggle: () => void }) {
  const remove = useVercelDeleteEnv();
  return (
    <div className="console-table__row env-grid env-row" data-key={variable.key}>
      <span className="mono env-row__key truncate">{variable.key}</span>
      <TypeCell type={variable.type} />
      <span className="env-row__value">
        <span className="mono truncate env-row__text" title={envTypeLook(variable.type).revealable ? undefined : SENSITIVE_NOTE}>
          {shownValue(variable, revealed)}
        </span>
        {shownValue(variable, revealed) !== MASK && <CopyButton text={variable.value} what={`el valor de ${variable.key}`} />}
        {hasRevealToggle(variable.type) && (
          <button type="button" className="icon-button" title={revealed ? "Hide" : "Show"} aria-label={revealed ? "Hide" : "Show"} onClick={onToggle}>
            {revealed ? <EyeOff size={13} /> : <Eye size={13} />}
          </button>
        )}
      </span>
      <span className="env-row__targets">
        {variable.target.map((target) => {
          const chip = targetChip(target);
          return (
            <span key={target} className="console-tag" style={{ color: chip.color, background: tint(chip.color, 10) }}>
              {chip.label}
            </span>
          );
        })}
      </span>
      <ActionButton
        icon={Trash2}
        title="Delete"
        variant="danger"
        confirm
        disabled={!variable.id}
        run={() => remove.mutateAsync({ projectId, envId: variable.id })}
      />
    </div>
  );
}

function EnvTable({ projectId }: { projectId: string }) {
  const query = useVercelProjectEnv(projectId);
  const [shown, setShown] = useState<ReadonlySet<string>>(new Set());
  const variables = query.data ?? [];
  if (query.isLoading) return <PlaceholderRows count={8} />;
  if (loadedEmpty(query, variables.length)) return <p className="console-empty" lang="en">No environment variables for this project</p>;
  return (
    <>
      <QueryFailure provider="vercel" query={query} />
      {variables.length > 0 && (
        <div className="console-table__head env-grid" lang="en">
          {["Key", "Type", "Value", "Targets", ""].map((head) => (
            <span key={head}>{head}</span>
          ))}
        </div>
      )}
      {variables.map((variable) => (
        <EnvRow
          key={rowKey(variable)}
          variable={variable}
          projectId={projectId}
          revealed={shown.has(rowKey(variable))}
          onToggle={() => setShown(toggled(shown, rowKey(variable)))}
        />
      ))}
    </>
  );
}

/** The environment variables of one chosen project: list, reveal, add and delete. */
export function EnvVarsTab({ search }: { search: string }) {
  const query = useVercelProjects();
  const projects = query.data?.projects;
  const [selectedId, setSelectedId] = useState<string | undefined>();
  const [adding, setAdding] = useState(false);
  const selected = projects?.find((p) => p.id === selectedId);

  return (
    <section className="console-card console-card--flush">
      <div className="console-card__head">
        <Key size={14} aria-hidden="true" />
        {selected?.name ?? "Environment Variables"}
        <span className="console-card__aside">
          {selectedId && <ActionButton label="Agregar variable" icon={Plus} variant="primary" run={async () => setAdding(true)} />}
          <ProjectPicker projects={projects} search={search} selected={selected} onPick={setSelectedId} />
        </span>
      </div>
      {adding && selectedId && <AddForm projectId={selectedId} onDone={() => setAdding(false)} />}
      <QueryFailure provider="vercel" query={query} />
      {selectedId ? (
        <EnvTable key={selectedId} projectId={selectedId} />
      ) : failedWithoutData(query) ? null : (
        <p className="console-empty" lang="en">
          <Key size={24} aria-hidden="true" />
          Select a project to view its environment variables
        </p>
      )}
    </section>
  );
}
