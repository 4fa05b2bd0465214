import { FolderGit2, KeyRound, LayoutDashboard, Rocket } from "lucide-react";
import { useDeferredValue, useState } from "react";
import { useInvalidate, useVercelDeployments } from "../../providers/queries";
import {
  AccountSwitcher,
  ConsoleAccountScope,
  ConsoleFrame,
  ConsoleSearch,
  EachAccount,
  NotConfiguredPanel,
  RefreshButton,
  useAnyAccount,
  useConsoleTabs,
  type ConsoleTab,
} from "../shared";
import { DeploymentsTab } from "./DeploymentsTab";
import { EnvVarsTab } from "./EnvVarsTab";
import { OverviewTab } from "./OverviewTab";
import { ProjectsTab } from "./ProjectsTab";
import "./vercel.css";
import { useObserved } from "../../core/fetchingHeld";

type TabKey = "overview" | "deployments" | "projects" | "env";

const TABS: readonly ConsoleTab<TabKey>[] = [
  { key: "overview", label: "Overview", icon: LayoutDashboard },
  { key: "deployments", label: "Deployments", icon: Rocket },
  { key: "projects", label: "Projects", icon: FolderGit2 },
  { key: "env", label: "Env Vars", icon: KeyRound },
];

function ConfiguredConsole() {
  const [search, setSearch] = useState("");
  // The long lists take the search text deferred: the field shows each keystroke at once, their
  // rows follow when drawn, and a keystroke that comes before they are drawn starts them over.
  const query = useDeferredValue(search);
  // A deployment picked in the command palette opens on its tab with its detail unfolded.
  const { tab, focusItem, openTab } = useConsoleTabs("vercel", TABS, "overview");
  const invalidate = useInvalidate();
  // The console keeps its main list polled whichever tab shows.
  useObserved(useVercelDeployments());

  return (
    <ConsoleFrame
      provider="vercel"
      tabs={TABS}
      active={tab}
      onTab={openTab}
      tools={
        <>
          <AccountSwitcher provider="vercel" merges />
          <ConsoleSearch provider="vercel" value={search} onChange={setSearch} placeholder="Filter..." />
          <RefreshButton onRefresh={() => invalidate(["vercel"])} provider="vercel" />
        </>
      }
    >
      {tab === "overview" && <OverviewTab />}
      {tab === "deployments" && (
        <EachAccount provider="vercel">
          <DeploymentsTab key={focusItem} search={query} initialOpen={focusItem ?? undefined} />
        </EachAccount>
      )}
      {tab === "projects" && <ProjectsTab search={search} />}
      {tab === "env" && <EnvVarsTab search={search} />}
    </ConsoleFrame>
  );
}

/** The "vercel" view: the account's deployments, projects and environment variables. */
export default function VercelConsole() {
  return useAnyAccount("vercel") ? (
    <ConsoleAccountScope provider="vercel">
      <ConfiguredConsole />
    </ConsoleAccountScope>
  ) : (
    <NotConfiguredPanel provider="vercel" text="Add your Vercel API token in Settings to monitor deployments and projects." />
  );
}
