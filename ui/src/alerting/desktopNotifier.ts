import { notify, watchNotificationClicks } from "../bridge/notifications";
import type { AppState } from "../core/appStore";
import { useConsoleFocus } from "../core/consoleFocus";
import { decideNotification, routeOf, type NotifyCandidate, type Route, type WindowFocus } from "./desktopNotify";
import { useDesktopSettings } from "./desktopSettings";
import { alertsMuted } from "./mute";

interface AppStoreLike {
  getState(): AppState;
  subscribe(listener: (state: AppState) => void): () => void;
}

function windowFocus(app: AppStoreLike): WindowFocus {
  const shown = document.visibilityState === "visible";
  return { focused: shown && document.hasFocus(), activeView: app.getState().activeView };
}

/** Sends a candidate to the desktop when the user's settings and focus allow it. */
export function sendCandidate(app: AppStoreLike, candidate: NotifyCandidate): void {
  const secrets = Object.values(app.getState().tokens);
  const enabled = useDesktopSettings.getState().enabled && !alertsMuted();
  const notification = decideNotification(candidate, enabled, windowFocus(app), secrets);
  if (notification) notify(notification).catch((error) => console.warn("Desktop notification failed", error));
}

/** Opens the view of a route, asking its console for the item when it names one. */
export function followRoute(app: AppStoreLike, route: Route): void {
  if (route.focus) useConsoleFocus.getState().request(route.focus);
  app.getState().setActiveView(route.view);
}

/** Opens the view (and console item) a clicked notification, event or alert record leads to. */
export function openTarget(app: AppStoreLike, target: string): void {
  const route = routeOf(target);
  if (route) followRoute(app, route);
}

/** Clicks on desktop notifications come back as views, for the life of the document. */
export function followNotificationClicks(app: AppStoreLike): void {
  watchNotificationClicks((target) => openTarget(app, target)).catch((error) =>
    console.warn("Notification clicks are not watched", error),
  );
}
