import type { ProviderEvent, EventSeverity } from "../../alerting/eventFeed";
import { consoleTarget, routeOf, type Route } from "../../alerting/desktopNotify";
import type { ProviderId } from "../../core/providers";
import { momentText } from "../../core/timeTexts";
import type { Failure } from "../../providers/failure";
import { failureTitle } from "./cards";

/** A provider whose card cannot be read, and since when. */
export interface FailedCard {
  provider: ProviderId;
  failure: Failure;
  failedAt: number;
}

export interface EventRow {
  key: string;
  time: string;
  severity: EventSeverity | "success" | "setup";
  title: string;
  /** Where a click on the row leads; nowhere for the resting rows. */
  route: Route | null;
}

const RESTING_ROWS: EventRow[] = [
  { key: "start", time: "—", severity: "success", title: "Sistema iniciado correctamente", route: null },
  { key: "watch", time: "—", severity: "info", title: "Todos los servicios en monitoreo activo", route: null },
];

export const SETUP_TITLE = "Conecta un proveedor en Settings para empezar a monitorear";

const SETUP_ROWS: EventRow[] = [{ key: "setup", time: "—", severity: "setup", title: SETUP_TITLE, route: { view: "settings" } }];

/**
 * The feed's rows: providers that cannot be read first, then the newest events, each leading to
 * its console's item. While nothing failed and nothing happened, the resting rows ("Todos los
 * servicios en monitoreo activo") when a provider is watched, and what to do when none is.
 */
export function recentRows(events: readonly ProviderEvent[], failures: readonly FailedCard[], configured: boolean, now: number): EventRow[] {
  const failing: EventRow[] = failures.map(({ provider, failure, failedAt }) => ({
    key: `failure-${provider}`,
    time: momentText(failedAt, now),
    severity: "error",
    title: failureTitle(provider, failure, now),
    route: { view: provider },
  }));
  if (failing.length === 0 && events.length === 0) return configured ? RESTING_ROWS : SETUP_ROWS;
  const rows = events.map((event) => ({
    key: event.id,
    time: momentText(event.timestamp, now),
    severity: event.severity,
    title: event.title,
    route: routeOf(consoleTarget(event.source, event.item)),
  }));
  return [...failing, ...rows].slice(0, 5);
}
