import { useMemo, useState } from "react";
import type { ResourceDescriptor } from "./descriptor";
import { filterAndGroup } from "./paletteEntries";
import { PaletteRow } from "./PaletteRow";

interface RepoPickerProps {
  entries: readonly ResourceDescriptor[];
  used: ReadonlySet<string>;
  onPick(entry: ResourceDescriptor): void;
}

/** The GitHub repositories of the palette, searchable on their own; a pick adds one as a node. */
export function RepoPicker({ entries, used, onPick }: RepoPickerProps) {
  const [search, setSearch] = useState("");
  const repos = useMemo(
    () => filterAndGroup(entries, search).find((group) => group.provider === "github")?.entries ?? [],
    [entries, search],
  );
  const hasRepos = entries.some((entry) => entry.provider === "github");
  return (
    <div className="repo-picker" role="group" aria-label="Repositorios de GitHub">
      {hasRepos ? (
        <>
          <input
            autoFocus
            value={search}
            placeholder="Buscar repositorio…"
            aria-label="Buscar repositorio"
            onChange={(event) => setSearch(event.target.value)}
          />
          <div className="repo-picker__list">
            {repos.map((entry) => (
              <PaletteRow key={entry.resourceId} entry={entry} used={used.has(entry.resourceId)} onAdd={onPick} />
            ))}
            {repos.length === 0 && <p className="resource-palette__empty" lang="en">No resources match your filter.</p>}
          </div>
        </>
      ) : (
        <p className="resource-palette__empty">Conecta GitHub en Ajustes para elegir un repositorio.</p>
      )}
    </div>
  );
}
