import type { DashboardCard } from "../dashboard";
import { newestFirst, usePerAccount } from "../queries/perAccount";
import { useVercelDeployments, vercelQueries } from "./queries";
import { vercelCardSummary } from "./summary";

export const vercelDashboard: DashboardCard = {
  accent: "var(--ok)",
  useReading() {
    // Every account's newest deployments make the one card: its figures count them all.
    const reads = usePerAccount("vercel", (tagged) => vercelQueries.deployments(tagged));
    const queries = reads.map((read) => read.query);
    const list = newestFirst(
      queries.map((query) => query.data ?? []),
      (deployment) => deployment.createdAt,
    );
    return { loading: queries.some((query) => query.isLoading), queries, summary: (now) => vercelCardSummary(list, reads.length > 0, now) };
  },
  useFetchState: () => useVercelDeployments(),
};
