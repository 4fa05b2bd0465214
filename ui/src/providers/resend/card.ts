import { accentOf } from "../../core/providers";
import type { DashboardCard } from "../dashboard";
import { newestFirst, usePerAccount } from "../queries/perAccount";
import { resendQueries, useResendEmails } from "./queries";
import { resendCardSummary } from "./summary";

export const resendDashboard: DashboardCard = {
  accent: accentOf("resend"),
  useReading() {
    const reads = usePerAccount("resend", (tagged) => resendQueries.emails(tagged));
    const queries = reads.map((read) => read.query);
    const list = newestFirst(
      queries.map((query) => query.data?.items ?? []),
      (email) => Date.parse(email.created_at ?? ""),
    );
    const counting = queries.some((query) => query.data?.partial === true);
    return { loading: queries.some((query) => query.isLoading), queries, summary: (now) => resendCardSummary(list, reads.length > 0, now, counting) };
  },
  useFetchState: () => useResendEmails(),
};
