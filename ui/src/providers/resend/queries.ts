import { useQuery } from "@tanstack/react-query";
import { ResendClient } from "./client";
import { definition, RECENT_COUNT, useListItems, useTaggedToken, type TaggedToken } from "../queries/shared";

export const resendQueries = {
  emails: ({ token, tag }: TaggedToken, limit = RECENT_COUNT) =>
    definition(["resend", "emails", limit, tag], ({ signal }) => ResendClient.listEmails({ token, signal }, limit), token !== "", { poll: 60 }),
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
