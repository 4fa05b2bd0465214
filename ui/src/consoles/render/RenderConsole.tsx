import { BarChart3, LayoutDashboard, Server } from "lucide-react";
import { useState } from "react";
import { useInvalidate, useRenderOwner, useRenderServices, useRenderServicesDeploys } from "../../providers/queries";
import { failedServiceIds } from "../../providers/render/serviceState";
import {
  AccountSwitcher,
  ConsoleAccountScope,
  ConsoleFrame,
  ConsoleSearch,
  EachAccount,
  NotConfiguredPanel,
  RefreshButton,
  useAnyAccount,
  useFocusRequest,
  type ConsoleTab,
} from "../shared";
import { DeploymentsTab } from "./DeploymentsTab";
import { OverviewTab } from "./OverviewTab";
import "./render.css";
import { ServicesTab } from "./ServicesTab";

type RenderTab = "overview" | "services" | "deployments";

const TABS: readonly ConsoleTab<RenderTab>[] = [
  { key: "overview", label: "Overview", icon: LayoutDashboard },
  { key: "services", label: "Services", icon: Server },
  { key: "deployments", label: "Deployments", icon: BarChart3 },
];

/** One account's services with their deploys, read under the account the view is scoped to. */
function AccountServices(props: { search: string; openId: string | null; onOpen: (id: string | null) => void }) {
  const services = useRenderServices();
  const deploys = useRenderServicesDeploys((services.data ?? []).map((service) => service.id));
  return <ServicesTab services={services} deploys={deploys} failed={failedServiceIds(deploys.deploys)} {...props} />;
}

function ConfiguredConsole() {
  const [tab, setTab] = useState<RenderTab>("overview");
  const [search, setSearch] = useState("");
  const [openId, setOpenId] = useState<string | null>(null);
  const invalidate = useInvalidate();
  const services = useRenderServices();
  const owner = useRenderOwner();
  const list = services.data ?? [];
  const deploys = useRenderServicesDeploys(list.map((service) => service.id));
  const failed = failedServiceIds(deploys.deploys);
  // A service picked in the command palette opens on the Services tab with its detail unfolded.
  useFocusRequest("render", TABS, (focusTab, item) => {
    if (focusTab) setTab(focusTab);
    setOpenId(item);
  });

  return (
    <ConsoleFrame
      provider="render"
      tabs={TABS}
      active={tab}
      onTab={setTab}
      tools={
        <>
          <AccountSwitcher provider="render" merges />
          <ConsoleSearch provider="render" value={search} onChange={setSearch} placeholder="Search..." />
          <RefreshButton onRefresh={() => invalidate(["render"])} provider="render" />
        </>
      }
    >
      {tab === "overview" && <OverviewTab services={services} owner={owner} deploys={deploys} failed={failed} />}
      {tab === "services" && (
        <EachAccount provider="render">
          <AccountServices search={search} openId={openId} onOpen={setOpenId} />
        </EachAccount>
      )}
      {tab === "deployments" && <DeploymentsTab services={services} search={search} />}
    </ConsoleFrame>
  );
}

/** The Render view: services, their deploys and the provider's actions. */
export default function RenderConsole() {
  if (!useAnyAccount("render")) return <NotConfiguredPanel provider="render" text="Add your Render API key in Settings to monitor services and deployments." />;
  return (
    <ConsoleAccountScope provider="render">
      <ConfiguredConsole />
    </ConsoleAccountScope>
  );
}
