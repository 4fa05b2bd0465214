import { useQuery, type QueryClient, type QueryKey } from "@tanstack/react-query";
import type { Access } from "../clientSupport";
import { newerInEntry, readIncremental, type IncrementalPlan } from "../incremental";
import { ResendClient, type ResendEmail } from "./client";
import { definition, RECENT_COUNT, useListItems, useTaggedToken, type TaggedToken } from "../queries/shared";

/**
 * Today's e-mails are read whole every 5th poll: an e-mail's last event moves on after it was sent
 * (delivered, opened, bounced minutes later), which a read of the newer ones never sees, and the
 * bounce rate is read from those events. The polls between ask only for e-mails sent since.
 */
const EMAILS_READ_WHOLE_EVERY = 5;

const emailsKey = (limit: number, tag: string): QueryKey => ["resend", "emails", limit, tag];
const emailIdOf = (email: ResendEmail) => email.id;

/**
 * The e-mails of one entry. A list of another size than the dashboard's (the console's) takes the
 * newer e-mails from the dashboard's entry where its poll has just read them: the same request twice
 * a minute otherwise.
 */
const emailPlan = (client: QueryClient, queryKey: QueryKey, access: Access, { limit, tag }: { limit: number; tag: string }): IncrementalPlan<ResendEmail> => ({
  fullEvery: EMAILS_READ_WHOLE_EVERY,
  idOf: emailIdOf,
  timeOf: (email) => Date.parse(email.created_at),
  readAll: (shown) => ResendClient.listEmails(access, limit, Date.now(), shown),
  async readNewer(held) {
    if (held.length === 0) return undefined;
    const newestId = held[0].id;
    const shared = limit === RECENT_COUNT ? undefined : newerInEntry(client, { queryKey, newestId }, emailsKey(RECENT_COUNT, tag), emailIdOf);
    return shared ?? ResendClient.listEmailsBefore(access, newestId);
  },
});

export const resendQueries = {
  emails: ({ token, tag }: TaggedToken, limit = RECENT_COUNT) =>
    definition(
      emailsKey(limit, tag),
      ({ client, queryKey, signal }) => readIncremental(client, queryKey, emailPlan(client, queryKey, { token, signal }, { limit, tag })),
      token !== "",
      { poll: 60 },
    ),
  domains: ({ token, tag }: TaggedToken) =>
    definition(["resend", "domains", tag], ({ signal }) => ResendClient.listDomains({ token, signal }), token !== "", { poll: 300 }),
  apiKeys: ({ token, tag }: TaggedToken) =>
    definition(["resend", "apikeys", tag], ({ signal }) => ResendClient.listApiKeys({ token, signal }), token !== "", { stale: 120 }),
  audiences: ({ token, tag }: TaggedToken) =>
    definition(["resend", "audiences", tag], ({ signal }) => ResendClient.listAudiences({ token, signal }), token !== "", { stale: 120 }),
};

export const useResendEmails = (limit = RECENT_COUNT) => useListItems(resendQueries.emails(useTaggedToken("resend"), limit));
export const useResendDomains = () => useQuery(resendQueries.domains(useTaggedToken("resend")));
export const useResendApiKeys = () => useQuery(resendQueries.apiKeys(useTaggedToken("resend")));
export const useResendAudiences = () => useListItems(resendQueries.audiences(useTaggedToken("resend")));
