import { BarChart3, LayoutDashboard, Server } from "lucide-react";
import { useState } from "react";
import { useAppStore } from "../../core/appStore";
import { useInvalidate, useRenderOwner, useRenderServices, useRenderServicesDeploys } from "../../providers/queries";
import { failedServiceIds } from "../../providers/render/serviceState";
import { ConsoleFrame, ConsoleSearch, NotConfiguredPanel, RefreshButton, useFocusRequest, type ConsoleTab } from "../shared";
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
          <ConsoleSearch provider="render" value={search} onChange={setSearch} placeholder="Search..." />
          <RefreshButton onRefresh={() => invalidate(["render"])} spinning={services.isFetching} />
        </>
      }
    >
      {tab === "overview" && <OverviewTab services={services} owner={owner} deploys={deploys} failed={failed} />}
      {tab === "services" && (
        <ServicesTab services={services} deploys={deploys} failed={failed} search={search} openId={openId} onOpen={setOpenId} />
      )}
      {tab === "deployments" && <DeploymentsTab services={services} search={search} />}
    </ConsoleFrame>
  );
}

/** The Render view: services, their deploys and the provider's actions. */
export default function RenderConsole() {
  const token = useAppStore((state) => state.tokens.render);
  if (!token) return <NotConfiguredPanel provider="render" text="Add your Render API key in Settings to monitor services and deployments." />;
  return <ConfiguredConsole />;
}
