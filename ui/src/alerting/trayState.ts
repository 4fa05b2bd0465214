import { PROVIDER_BY_ID, PROVIDER_IDS, type ProviderId } from "../core/providers";

/**
 * What the tray tells at a glance: the worst thing going on, a tooltip naming it, and the
 * alerts its menu lists. Plain data in and out; the worst wins in this order: offline (nothing
 * else can be judged), something down, a token to look at, something slow.
 */

export type TrayLevel = "ok" | "degraded" | "down" | "attention" | "offline";

export interface TrayAlert {
  id: string;
  title: string;
  /** The view a click on it opens. */
  view: string;
}

export interface TrayState {
  state: TrayLevel;
  tooltip: string;
  alerts: TrayAlert[];
  muted: boolean;
}

/** A watched node of any workflow, as the tray names it. */
export interface WatchedNode {
  /** Unique across workflows. */
  id: string;
  name: string;
  health: "healthy" | "degraded" | "unhealthy" | "unknown";
}

export interface TrayInputs {
  nodes: readonly WatchedNode[];
  /** Providers whose API alert is raised. */
  providersDown: readonly ProviderId[];
  /** Providers whose token was refused or whose connection test failed. */
  needsAttention: readonly ProviderId[];
  offline: boolean;
  muted: boolean;
}

export const MAX_TRAY_ALERTS = 5;
const NAMED = 3;

/** "api, checkout y 2 más": a few names, and how many more. */
function names(list: readonly string[]): string {
  const shown = list.slice(0, NAMED).join(", ");
  return list.length > NAMED ? `${shown} y ${list.length - NAMED} más` : shown;
}

function part(list: readonly string[], one: string, many: string): string[] {
  return list.length === 0 ? [] : [`${list.length} ${list.length === 1 ? one : many}: ${names(list)}`];
}

const unique = (list: readonly string[]) => [...new Set(list)];
const label = (provider: ProviderId) => PROVIDER_BY_ID[provider].label;
/** In the table's order, once each. */
const inOrder = (providers: readonly ProviderId[]) => PROVIDER_IDS.filter((id) => providers.includes(id));

export function trayState(inputs: TrayInputs): TrayState {
  const providersDown = inOrder(inputs.providersDown);
  const attention = inOrder(inputs.needsAttention);
  const downNodes = inputs.nodes.filter((node) => node.health === "unhealthy");
  const slowNodes = inputs.nodes.filter((node) => node.health === "degraded");

  const down = unique([...providersDown.map(label), ...downNodes.map((node) => node.name)]);
  const slow = unique(slowNodes.map((node) => node.name));
  const state: TrayLevel = inputs.offline
    ? "offline"
    : down.length > 0
      ? "down"
      : attention.length > 0
        ? "attention"
        : slow.length > 0
          ? "degraded"
          : "ok";

  const told = inputs.offline
    ? ["Sin conexión"]
    : [...part(down, "caído", "caídos"), ...part(attention.map(label), "token a revisar", "tokens a revisar"), ...part(slow, "degradado", "degradados")];
  const tooltip = [...(told.length > 0 ? told : ["Todo en orden"]), ...(inputs.muted ? ["Alertas silenciadas"] : [])].join(" · ");

  const alerts: TrayAlert[] = [
    ...providersDown.map((id) => ({ id: `provider:${id}`, title: `${label(id)} no responde`, view: id })),
    ...downNodes.map((node) => ({ id: node.id, title: `${node.name} está caído`, view: "topology" })),
    ...attention.map((id) => ({ id: `token:${id}`, title: `${label(id)}: token a revisar`, view: "settings" })),
  ].slice(0, MAX_TRAY_ALERTS);

  return { state, tooltip, alerts, muted: inputs.muted };
}
