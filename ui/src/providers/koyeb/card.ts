import { accentOf } from "../../core/providers";
import type { DashboardCard } from "../dashboard";
import { usePerAccount } from "../queries/perAccount";
import { koyebQueries, useKoyebServices } from "./queries";
import { koyebCardSummary } from "./summary";

export const koyebDashboard: DashboardCard = {
  accent: accentOf("koyeb"),
  useReading() {
    const reads = usePerAccount("koyeb", (tagged) => koyebQueries.services(tagged));
    const queries = reads.map((read) => read.query);
    const summary = koyebCardSummary(
      queries.flatMap((query) => query.data?.items ?? []),
      reads.length > 0,
    );
    return { loading: queries.some((query) => query.isLoading), queries, summary: () => summary };
  },
  useFetchState: useKoyebServices,
};
