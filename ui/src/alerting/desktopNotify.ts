import type { NotificationSeverity } from "../core/appStore";
import type { ConsoleFocus } from "../core/consoleFocus";
import { isProviderId, type ProviderId } from "../core/providers";
import type { DesktopNotification } from "../bridge/notifications";

/**
 * Which records reach the desktop, and where a click on one leads. Plain data in and out, so
 * the whole decision is tested without a window or a host.
 */

/** A record or feed event that might notify. */
export interface NotifyCandidate {
  severity: NotificationSeverity;
  title: string;
  body: string;
  quiet?: boolean;
  /** Absent: the alerts view. */
  target?: string;
}

export interface WindowFocus {
  /** The window has the keyboard focus and is shown. */
  focused: boolean;
  activeView: string;
}

export const ALERTS_TARGET = "alerts";
const MAX_TARGET_BYTES = 512;
const MAX_TITLE = 120;
const MAX_BODY = 280;

/** The tab a console opens an item of a click in. */
const CONSOLE_TABS: Partial<Record<ProviderId, string>> = {
  vercel: "deployments",
  render: "services",
  koyeb: "apps",
  resend: "emails",
  github: "runs",
};

export const settingsTarget = (provider: ProviderId) => `settings:${provider}`;

/** A console item's target; an item too long to travel leads to the console alone. */
export function consoleTarget(provider: ProviderId, item: string): string {
  const full = `console:${provider}:${item}`;
  return new TextEncoder().encode(full).length <= MAX_TARGET_BYTES ? full : `console:${provider}`;
}

export interface Route {
  view: string;
  focus?: ConsoleFocus;
}

/** Where a target leads; null for anything this document never sent. */
export function routeOf(target: string): Route | null {
  if (target === ALERTS_TARGET) return { view: "notifications" };
  const [kind, provider, ...rest] = target.split(":");
  if (provider === undefined || !isProviderId(provider)) return null;
  const item = rest.join(":");
  if (kind === "settings" && item === "") return { view: "settings", focus: { view: "settings", tab: "token", item: provider } };
  if (kind !== "console") return null;
  const tab = CONSOLE_TABS[provider];
  if (item === "" || tab === undefined) return { view: provider };
  return { view: provider, focus: { view: provider, tab, item } };
}

/** Drops what could carry a secret: the given tokens, and the credentials and query of any address. */
export function scrub(text: string, secrets: readonly string[]): string {
  let clean = text.replace(/\b([a-z][a-z0-9+.-]*:\/\/)[^\s/@]*@/gi, "$1").replace(/(\b[a-z][a-z0-9+.-]*:\/\/[^\s?#]*)[?#]\S*/gi, "$1");
  for (const secret of secrets) if (secret.length >= 4) clean = clean.split(secret).join("••••");
  return clean;
}

const clip = (text: string, max: number) => (text.length <= max ? text : `${text.slice(0, max - 1)}…`);

/**
 * The desktop notification for a candidate, or null: only when the user opted in, only loud
 * records that are not mere information, and never while the user looks at the view it leads to.
 */
export function decideNotification(
  candidate: NotifyCandidate,
  enabled: boolean,
  focus: WindowFocus,
  secrets: readonly string[],
): DesktopNotification | null {
  if (!enabled || candidate.quiet || candidate.severity === "info") return null;
  const target = candidate.target ?? ALERTS_TARGET;
  const route = routeOf(target);
  if (route === null) return null;
  if (focus.focused && focus.activeView === route.view) return null;
  const notification: DesktopNotification = { title: clip(scrub(candidate.title, secrets), MAX_TITLE), target };
  const body = clip(scrub(candidate.body, secrets), MAX_BODY);
  if (body !== "") notification.body = body;
  return notification;
}
