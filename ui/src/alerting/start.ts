import { useAppStore } from "../core/appStore";
import { rateLimitedFetch } from "../providers/rateLimitedFetch";
import { sessionAlerts } from "./alertBook";
import { useConnectivity, watchConnectivity } from "./connectivity";
import { followNotificationClicks } from "./desktopNotifier";
import { providerAlertListeners } from "./providerAlerts";
import { watchTokenAttention } from "./tokenAttention";

/** Hangs every watcher of the alerting on the provider requests and the host, once per document. */
export function startAlerting(): void {
  watchTokenAttention(rateLimitedFetch, useAppStore);
  // Before the provider alerts, so a request that reveals the cut-off is already judged offline.
  watchConnectivity(rateLimitedFetch, __TORVANE_ORIGINS__);
  const providers = providerAlertListeners({
    origins: __TORVANE_ORIGINS__,
    book: sessionAlerts,
    notify: (fields) => useAppStore.getState().addNotification(fields),
    paused: () => useConnectivity.getState().offline,
  });
  rateLimitedFetch.onAnswer(providers.answer);
  rateLimitedFetch.onTransportError(providers.failure);
  followNotificationClicks(useAppStore);
}
