import { useEffect, useRef } from "react";
import { useAppStore } from "../core/appStore";
import { useWatchedRuns } from "../providers/github/runs";
import { useKoyebServices, useRenderServices, useVercelDeployments } from "../providers/queries";
import { sendCandidate } from "./desktopNotifier";
import { useDesktopSettings } from "./desktopSettings";
import { freshFeedNotices, newFeedMemory } from "./feedNotices";

function WatchFeed() {
  const deployments = useVercelDeployments().data;
  const renderServices = useRenderServices().data;
  const koyebServices = useKoyebServices().data;
  const githubRuns = useWatchedRuns();
  const memory = useRef(newFeedMemory());
  useEffect(() => {
    for (const notice of freshFeedNotices(memory.current, { deployments, renderServices, koyebServices, githubRuns })) {
      sendCandidate(useAppStore, notice);
    }
  }, [deployments, renderServices, koyebServices, githubRuns]);
  return null;
}

/** Keeps the provider lists read while desktop notifications are on, so news reaches the desktop from any view. */
export function FeedNotifier() {
  const enabled = useDesktopSettings((state) => state.enabled);
  return enabled ? <WatchFeed /> : null;
}
