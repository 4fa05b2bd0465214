import { PROVIDER_BY_ID } from "../../core/providers";
import type { EventSeverity, EventSource, ProviderEvent } from "../../alerting/eventFeed";

export const SOURCE_LABELS: Record<EventSource, string> = {
  vercel: PROVIDER_BY_ID.vercel.label,
  render: PROVIDER_BY_ID.render.label,
  resend: PROVIDER_BY_ID.resend.label,
  koyeb: PROVIDER_BY_ID.koyeb.label,
  github: PROVIDER_BY_ID.github.label,
};

export interface AlertFilters {
  search: string;
  provider: EventSource | "all";
  severity: EventSeverity | "all";
  /** Ids of the events that were in the feed when the list was last cleared. */
  cleared: ReadonlySet<string>;
}

export function visibleEvents(events: readonly ProviderEvent[], filters: AlertFilters): ProviderEvent[] {
  const needle = filters.search.toLowerCase();
  return events.filter(
    (event) =>
      !filters.cleared.has(event.id) &&
      (needle === "" ||
        [event.title, event.description, SOURCE_LABELS[event.source]].some((text) =>
          text.toLowerCase().includes(needle),
        )) &&
      (filters.provider === "all" || event.source === filters.provider) &&
      (filters.severity === "all" || event.severity === filters.severity),
  );
}

const DASH = "— ";

/** The title after its provider word: the row shows the source label in bold in its place. */
export function titleSubject(title: string): string {
  const at = title.indexOf(DASH);
  return at === -1 ? title : title.slice(at + DASH.length);
}

export function emptyListText(cleared: boolean): string {
  return cleared ? "History cleared. New events will appear here." : "No events match the current filters.";
}
