import { Globe, KeyRound, LayoutDashboard, Plus, Rocket } from "lucide-react";
import { useState } from "react";
import { useInvalidate, useKoyebServices } from "../../providers/queries";
import {
  AccountSwitcher,
  ConsoleAccountScope,
  ConsoleFrame,
  ConsoleSearch,
  NotConfiguredPanel,
  RefreshButton,
  useAnyAccount,
  useConsoleTabs,
  type ConsoleTab,
} from "../shared";
import { AppsTab } from "./AppsTab";
import { DeploymentsTab } from "./DeploymentsTab";
import { NewAppDialog } from "./NewAppDialog";
import { OverviewTab } from "./OverviewTab";
import { SecretsTab } from "./SecretsTab";
import "./koyeb.css";
import { useObserved } from "../../core/fetchingHeld";

type TabKey = "overview" | "apps" | "deployments" | "secrets";

const TABS: readonly ConsoleTab<TabKey>[] = [
  { key: "overview", label: "Overview", icon: LayoutDashboard },
  { key: "apps", label: "Apps", icon: Globe },
  { key: "deployments", label: "Deployments", icon: Rocket },
  { key: "secrets", label: "Secrets", icon: KeyRound },
];

function ConfiguredConsole() {
  const [search, setSearch] = useState("");
  const [creating, setCreating] = useState(false);
  // An app picked in the command palette opens on the Apps tab with its card unfolded.
  const { tab, focusItem, openTab } = useConsoleTabs("koyeb", TABS, "overview");
  const invalidate = useInvalidate();
  // The console keeps its main list polled whichever tab shows.
  useObserved(useKoyebServices());

  return (
    <>
      <ConsoleFrame
        provider="koyeb"
        tabs={TABS}
        active={tab}
        onTab={openTab}
        tools={
          <>
            <AccountSwitcher provider="koyeb" merges={false} />
            <ConsoleSearch provider="koyeb" value={search} onChange={setSearch} placeholder="Search..." />
            <button type="button" className="console-button koyeb-create" onClick={() => setCreating(true)}>
              <Plus size={14} aria-hidden="true" /> <span className="console-button__label">Create App</span>
            </button>
            <RefreshButton onRefresh={() => invalidate(["koyeb"])} provider="koyeb" />
          </>
        }
      >
        {tab === "overview" && <OverviewTab />}
        {tab === "apps" && <AppsTab key={focusItem} initialOpen={focusItem} onNewApp={() => setCreating(true)} />}
        {tab === "deployments" && <DeploymentsTab search={search} />}
        {tab === "secrets" && <SecretsTab />}
      </ConsoleFrame>
      <NewAppDialog open={creating} onClose={() => setCreating(false)} />
    </>
  );
}

/** The "koyeb" view: the account's apps, services, deployments, regions and secrets. */
export default function KoyebConsole() {
  return useAnyAccount("koyeb") ? (
    <ConsoleAccountScope provider="koyeb">
      <ConfiguredConsole />
    </ConsoleAccountScope>
  ) : (
    <NotConfiguredPanel provider="koyeb" text="Add your Koyeb API token in Settings to monitor apps and services." />
  );
}
