import { ChevronDown, ChevronRight, GitBranch, Globe, Link, Mail, Search, Server, type LucideIcon } from "lucide-react";
import { useMemo, useState } from "react";
import { shortId, type WorkflowNode } from "../model";
import type { ResourceDescriptor } from "./descriptor";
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
  const [url, setUrl] = useState("");
  const [pickerOpen, setPickerOpen] = useState(false);

  const addApi = () => {
    const text = url.trim();
    if (text === "") return;
    onAdd({
      provider: "external",
      resourceType: "external_api",
      resourceId: `ext-${shortId()}`,
      resourceName: text,
      serviceUrl: text,
      healthEndpoint: text,
    });
    setUrl("");
    setApiOpen(false);
  };

  return (
    <div className="resource-palette__foot">
      {apiOpen ? (
        <form
          className="resource-palette__api"
          onSubmit={(event) => {
            event.preventDefault();
            addApi();
          }}
        >
          <input
            autoFocus
            value={url}
            placeholder="https://api.example.com/health"
            aria-label="URL de la API externa"
            onChange={(event) => setUrl(event.target.value)}
          />
          <button type="submit">Add</button>
        </form>
      ) : (
        <button type="button" className="resource-palette__dashed" onClick={() => setApiOpen(true)}>
          <Link size={12} /> Externo — Agregar URL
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
