import { useQueries } from "@tanstack/react-query";
import { accentOf } from "../../core/providers";
import type { DashboardCard } from "../dashboard";
import { usePerAccount } from "../queries/perAccount";
import { RENDER_RECENT_DEPLOYS, renderQueries, useRenderServices } from "./queries";
import { failedServiceIds } from "./serviceState";
import { renderCardSummary, summarizeRender } from "./summary";

export const renderDashboard: DashboardCard = {
  accent: accentOf("render"),
  useReading() {
    const reads = usePerAccount("render", (tagged) => renderQueries.services(tagged));
    const configured = reads.length > 0;
    // The card's figures need every service's deploys too, each read with its workspace's token:
    // they tell which services failed.
    const deploys = useQueries({
      queries: reads.flatMap(({ entry, query }) =>
        (query.data?.items ?? []).map((service) => renderQueries.deploys(entry, service.id, RENDER_RECENT_DEPLOYS)),
      ),
    });
    const services = reads.flatMap(({ query }) => query.data?.items ?? []);
    const failed = failedServiceIds(deploys.flatMap((deploy) => deploy.data ?? []));
    const summary = renderCardSummary(summarizeRender(services, failed, configured), configured);
    return {
      loading: reads.some(({ query }) => query.isLoading) || deploys.some((deploy) => deploy.isLoading),
      queries: [...reads.map(({ query }) => query), ...deploys.filter((deploy) => deploy.error !== null)],
      summary: () => summary,
    };
  },
  useFetchState: useRenderServices,
};
