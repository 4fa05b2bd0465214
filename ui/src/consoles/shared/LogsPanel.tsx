import type { UseQueryResult } from "@tanstack/react-query";
import { Search } from "lucide-react";
import { useState, type FormEvent } from "react";
import type { Listing } from "../../providers/listing";
import type { PanelProvider } from "../../providers/failureText";
import { FilterChip } from "./ConsoleTable";
import { PlaceholderRows } from "./PlaceholderRows";
import { QueryFailure, failedWithoutData } from "./QueryFailure";
import { LOG_STEP, lineTime, shownLines, type LogFilter, type LogLine } from "./logLines";
import "./logsPanel.css";

/** The panel's filter and what changes it; a new level or text starts again from the newest lines. */
export function useLogFilter() {
  const [filter, setFilter] = useState<LogFilter>({ level: "", text: "", wanted: LOG_STEP });
  return {
    filter,
    chooseLevel: (level: string) => setFilter((f) => ({ ...f, level, wanted: LOG_STEP })),
    search: (text: string) => setFilter((f) => ({ ...f, text: text.trim(), wanted: LOG_STEP })),
    more: () => setFilter((f) => ({ ...f, wanted: f.wanted + LOG_STEP })),
  };
}

interface LogsPanelProps {
  provider: PanelProvider;
  /** The levels the user may keep, besides all of them. */
  levels: readonly string[];
  control: ReturnType<typeof useLogFilter>;
  /** The lines read for `control.filter`, newest first; mounted only while shown, it reads only then. */
  query: UseQueryResult<Listing<LogLine>, Error>;
}

/** A service's newest log lines, newest last, filtered by level and text, more on request. */
export function LogsPanel({ provider, levels, control, query }: LogsPanelProps) {
  const { level, text } = control.filter;
  const [typed, setTyped] = useState(text);
  const lines = shownLines(query.data?.items ?? [], level);
  const search = (event: FormEvent) => {
    event.preventDefault();
    control.search(typed);
  };
  return (
    <section className="logs-panel" aria-label="Logs">
      <div className="logs-panel__bar">
        <div className="logs-panel__levels" role="group" aria-label="Nivel">
          {["", ...levels].map((choice) => (
            <FilterChip key={choice || "all"} pressed={level === choice} onPress={() => control.chooseLevel(choice)}>
              {choice === "" ? "all" : choice}
            </FilterChip>
          ))}
        </div>
        <form className="console-search logs-panel__search" role="search" onSubmit={search}>
          <Search size={12} aria-hidden="true" />
          <input className="console-search__input" value={typed} placeholder="Buscar en los logs..." aria-label="Buscar en los logs" onChange={(e) => setTyped(e.target.value)} />
        </form>
      </div>
      <QueryFailure provider={provider} query={query} />
      {!failedWithoutData(query) && (
        <div className="logs-panel__box" role="log">
          {query.isLoading ? (
            <PlaceholderRows count={6} kind="line" />
          ) : lines.length === 0 ? (
            <p className="logs-panel__empty">{text !== "" || level !== "" ? "Ninguna línea coincide" : "Sin líneas de log"}</p>
          ) : (
            lines.map((line) => (
              <p key={line.id} className={`logs-panel__line logs-panel__line--${line.level || "none"}`} data-level={line.level}>
                <span className="logs-panel__time">{lineTime(line.at)}</span>
                <span className="logs-panel__level">{line.level || "—"}</span>
                <span className="logs-panel__text">{line.text}</span>
              </p>
            ))
          )}
        </div>
      )}
      {query.data?.more && (
        <button type="button" className="console-button logs-panel__more" disabled={query.isFetching} onClick={control.more}>
          {query.isFetching ? "Cargando..." : "Cargar más"}
        </button>
      )}
    </section>
  );
}
