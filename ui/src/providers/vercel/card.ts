import type { DashboardCard } from "../dashboard";
import { useProviderToken } from "../queries/shared";
import { useVercelDeployments } from "./queries";
import { vercelCardSummary } from "./summary";

const NO_DEPLOYMENTS: never[] = [];

export const vercelDashboard: DashboardCard = {
  accent: "var(--ok)",
  useReading() {
    const configured = useProviderToken("vercel") !== "";
    const deployments = useVercelDeployments();
    const list = deployments.data ?? NO_DEPLOYMENTS;
    return { loading: deployments.isLoading, queries: [deployments], summary: (now) => vercelCardSummary(list, configured, now) };
  },
  useFetchState: () => useVercelDeployments(),
};
