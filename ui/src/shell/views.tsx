import { lazy, Suspense, type ComponentType } from "react";
// The workflow store reads its stored value as the document loads, before the topology's chunk.
import "../topology/store";
import { AlertsView } from "./alerts/AlertsView";
import { DashboardView } from "./dashboard/DashboardView";
import { SettingsView } from "./settings/SettingsView";
import { UpdateBanner } from "./update/UpdateBanner";

/** A view kept in its own chunk, loaded the first time it is shown so the first frame never waits for it. */
function lazyView(load: () => Promise<{ default: ComponentType }>): ComponentType {
  const View = lazy(load);
  return function LazyView() {
    return (
      <Suspense fallback={null}>
        <View />
      </Suspense>
    );
  };
}

/**
 * The views of the main panel by view id. A view registers here with one line; an id that
 * is not here (yet) shows the placeholder view.
 */
const VIEWS: Record<string, ComponentType> = {
  dashboard: DashboardView,
  notifications: AlertsView,
  settings: SettingsView,
  topology: lazyView(() => import("../topology/TopologyView").then((module) => ({ default: module.TopologyView }))),
  vercel: lazyView(() => import("../consoles/vercel/VercelConsole")),
  render: lazyView(() => import("../consoles/render/RenderConsole")),
  resend: lazyView(() => import("../consoles/resend/ResendConsole")),
  koyeb: lazyView(() => import("../consoles/koyeb/KoyebConsole")),
  github: lazyView(() => import("../consoles/github/GithubConsole")),
};

/** Own keys only, so ids such as "constructor" never pick up something from the prototype. */
export function viewFor(viewId: string): ComponentType | null {
  return Object.hasOwn(VIEWS, viewId) ? VIEWS[viewId] : null;
}

/** The update offer shown between the sidebar's navigation and its footer. */
export const SIDEBAR_BANNER: ComponentType | null = UpdateBanner;
