import { accentOf } from "../../core/providers";
import type { DashboardCard } from "../dashboard";
import { useProviderToken } from "../queries/shared";
import { useRenderServices, useRenderServicesDeploys } from "./queries";
import { failedServiceIds } from "./serviceState";
import { renderCardSummary, summarizeRender } from "./summary";

const NO_SERVICES: never[] = [];

export const renderDashboard: DashboardCard = {
  accent: accentOf("render"),
  useReading() {
    const configured = useProviderToken("render") !== "";
    const services = useRenderServices();
    const list = services.data ?? NO_SERVICES;
    // The card's figures need every service's deploys too: they tell which services failed.
    const deploys = useRenderServicesDeploys(list.map((service) => service.id));
    const summary = renderCardSummary(summarizeRender(list, failedServiceIds(deploys.deploys), configured), configured);
    return { loading: services.isLoading || deploys.isLoading, queries: [services, ...deploys.failures], summary: () => summary };
  },
  useFetchState: useRenderServices,
};
