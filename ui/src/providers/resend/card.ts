import { accentOf } from "../../core/providers";
import type { DashboardCard } from "../dashboard";
import { useProviderToken } from "../queries/shared";
import { useResendEmails } from "./queries";
import { resendCardSummary } from "./summary";

const NO_EMAILS: never[] = [];

export const resendDashboard: DashboardCard = {
  accent: accentOf("resend"),
  useReading() {
    const configured = useProviderToken("resend") !== "";
    const emails = useResendEmails();
    const list = emails.data ?? NO_EMAILS;
    return { loading: emails.isLoading, queries: [emails], summary: (now) => resendCardSummary(list, configured, now) };
  },
  useFetchState: () => useResendEmails(),
};
