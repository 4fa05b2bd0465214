import { useMemo } from "react";
import { namedResources, type CommandItem, type PaletteResource } from "../palette";
import { useResendAudiences, useResendDomains, useResendEmails } from "./queries";

export interface PaletteEmail {
  id: string;
  to?: string[] | string;
  subject?: string;
}

function firstRecipient(to: PaletteEmail["to"]): string {
  return (Array.isArray(to) ? to[0] : to) ?? "";
}

export const resendCommandItems = (emails: readonly PaletteEmail[]): CommandItem[] =>
  emails.map((e) => ({
    id: `m-${e.id}`,
    title: firstRecipient(e.to),
    subtitle: e.subject || "email",
    searchable: [firstRecipient(e.to), e.subject],
    focus: { tab: "emails", item: e.id },
  }));

export function useResendCommandItems(): readonly CommandItem[] {
  const emails = useResendEmails().data;
  return useMemo(() => resendCommandItems(emails ?? []), [emails]);
}

export function useResendResources(): readonly PaletteResource[] {
  const domains = useResendDomains().data;
  const audiences = useResendAudiences().data;
  return useMemo(() => [...namedResources(domains, "resend_domain"), ...namedResources(audiences, "resend_audience")], [domains, audiences]);
}
