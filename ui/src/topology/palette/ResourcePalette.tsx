import { ChevronDown, ChevronRight, GitBranch, Globe, Link, Mail, Search, Server, type LucideIcon } from "lucide-react";
import { useMemo, useState } from "react";
import type { WorkflowNode } from "../model";
import type { ResourceDescriptor } from "./descriptor";
import { freeFormDescriptor, type FreeFormKind } from "./freeForm";
import { filterAndGroup, usedResourceIds } from "./paletteEntries";
import { PaletteRow } from "./PaletteRow";
import { RepoPicker } from "./RepoPicker";
import { usePaletteEntries } from "./usePaletteEntries";
import "./palette.css";

const GROUP_ICONS: Record<string, LucideIcon> = { vercel: Globe, render: Server, koyeb: GitBranch, resend: Mail };

export interface ResourcePaletteProps {
  nodes: readonly WorkflowNode[];
  onAdd(descriptor: ResourceDescriptor): void;
}

/** The left panel of the editor: every resource that can become a node, and outside APIs. */
export function ResourcePalette({ nodes, onAdd }: ResourcePaletteProps) {
  const entries = usePaletteEntries();
  const [search, setSearch] = useState("");
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const groups = useMemo(() => filterAndGroup(entries, search), [entries, search]);
  const used = useMemo(() => usedResourceIds(nodes), [nodes]);

  const toggle = (provider: string) =>
    setCollapsed((previous) => {
      const next = new Set(previous);
      if (!next.delete(provider)) next.add(provider);
      return next;
    });

  return (
    <aside className="resource-palette" aria-label="Resource Library">
      <h2 className="resource-palette__title">Resource Library</h2>
      <label className="resource-palette__search">
        <Search size={13} aria-hidden="true" />
        <input
          type="search"
          value={search}
          placeholder="Buscar recursos…"
          aria-label="Buscar recursos"
          onChange={(event) => setSearch(event.target.value)}
        />
      </label>
      <div className="resource-palette__list">
        {groups.map(({ provider, entries: rows }) => {
          const open = !collapsed.has(provider);
          const Icon = GROUP_ICONS[provider] ?? Link;
          return (
            <section key={provider} className="resource-palette__group" data-provider={provider}>
              <button type="button" className="resource-palette__group-head" aria-expanded={open} onClick={() => toggle(provider)}>
                {open ? <ChevronDown size={12} /> : <ChevronRight size={12} />}
                <Icon size={12} />
                <span>{provider.toUpperCase()}</span>
                <span className="resource-palette__count">({rows.length})</span>
              </button>
              {open &&
                rows.map((entry) => (
                  <PaletteRow key={`${entry.provider}:${entry.resourceType}:${entry.resourceId}`} entry={entry} used={used.has(entry.resourceId)} onAdd={onAdd} />
                ))}
            </section>
          );
        })}
        {groups.length === 0 && entries.length > 0 && <p className="resource-palette__empty" lang="en">No resources match your filter.</p>}
        {entries.length === 0 && search === "" && <p className="resource-palette__empty" lang="en">Connect services to see resources.</p>}
      </div>
      <ResourcePaletteFoot entries={entries} used={used} onAdd={onAdd} />
    </aside>
  );
}

interface FootProps {
  entries: readonly ResourceDescriptor[];
  used: ReadonlySet<string>;
  onAdd(descriptor: ResourceDescriptor): void;
}

function ResourcePaletteFoot({ entries, used, onAdd }: FootProps) {
  const [apiOpen, setApiOpen] = useState(false);
  const [pickerOpen, setPickerOpen] = useState(false);

  return (
    <div className="resource-palette__foot">
      {apiOpen ? (
        <FreeFormAdd
          onAdd={(descriptor) => {
            onAdd(descriptor);
            setApiOpen(false);
          }}
        />
      ) : (
        <button type="button" className="resource-palette__dashed" onClick={() => setApiOpen(true)}>
          <Link size={12} /> Externo — Agregar URL, TCP o DNS
        </button>
      )}
      <button type="button" className="resource-palette__dashed" aria-expanded={pickerOpen} onClick={() => setPickerOpen((open) => !open)}>
        <GitBranch size={12} /> GitHub — Agregar repo
      </button>
      {pickerOpen && (
        <RepoPicker
          entries={entries}
          used={used}
          onPick={(entry) => {
            onAdd(entry);
            setPickerOpen(false);
          }}
        />
      )}
    </div>
  );
}

const FREE_FORM: Readonly<Record<FreeFormKind, { label: string; placeholder: string; field: string }>> = {
  url: { label: "URL", placeholder: "https://api.example.com/health", field: "URL de la API externa" },
  tcp: { label: "TCP", placeholder: "db.example.com:5432", field: "Host y puerto TCP" },
  dns: { label: "DNS", placeholder: "api.example.com", field: "Nombre DNS" },
};

/** An outside target the user types: a URL to probe, a TCP port to connect to or a name to resolve. */
function FreeFormAdd({ onAdd }: { onAdd(descriptor: ResourceDescriptor): void }) {
  const [kind, setKind] = useState<FreeFormKind>("url");
  const [text, setText] = useState("");
  const [expected, setExpected] = useState("");
  const descriptor = freeFormDescriptor(kind, text, expected);
  const form = FREE_FORM[kind];
  return (
    <form
      className="resource-palette__api"
      onSubmit={(event) => {
        event.preventDefault();
        if (descriptor) onAdd(descriptor);
      }}
    >
      <select aria-label="Tipo de nodo externo" value={kind} onChange={(event) => setKind(event.target.value as FreeFormKind)}>
        {Object.entries(FREE_FORM).map(([value, { label }]) => (
          <option key={value} value={value}>
            {label}
          </option>
        ))}
      </select>
      <input autoFocus value={text} placeholder={form.placeholder} aria-label={form.field} onChange={(event) => setText(event.target.value)} />
      {kind === "dns" && (
        <input value={expected} placeholder="Dirección esperada (opcional)" aria-label="Dirección esperada" onChange={(event) => setExpected(event.target.value)} />
      )}
      <button type="submit" disabled={text.trim() !== "" && !descriptor}>
        Add
      </button>
    </form>
  );
}
