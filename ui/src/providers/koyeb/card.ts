import { accentOf } from "../../core/providers";
import type { DashboardCard } from "../dashboard";
import { useProviderToken } from "../queries/shared";
import { useKoyebServices } from "./queries";
import { koyebCardSummary } from "./summary";

const NO_SERVICES: never[] = [];

export const koyebDashboard: DashboardCard = {
  accent: accentOf("koyeb"),
  useReading() {
    const configured = useProviderToken("koyeb") !== "";
    const services = useKoyebServices();
    const summary = koyebCardSummary(services.data ?? NO_SERVICES, configured);
    return { loading: services.isLoading, queries: [services], summary: () => summary };
  },
  useFetchState: useKoyebServices,
};
