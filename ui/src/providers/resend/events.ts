import type { FeedRule, ProviderEvent } from "../events";

/** Only the fields the feed reads; the client's full records fit this shape. */
export interface FeedEmail {
  id: string;
  to?: string[] | string;
  subject?: string;
  created_at?: string;
  last_event?: string;
}

/** A single address given as text stands for itself; a list is joined for reading. */
export function recipientsText(to: FeedEmail["to"]): string {
  if (Array.isArray(to)) return to.join(", ");
  return to ?? "";
}

/** The e-mails that did not reach their recipient, each with its event's words. */
const DELIVERY_PROBLEMS: Record<string, { key: string; title: string; outcome: string }> = {
  bounced: { key: "bounce", title: "Email bounced", outcome: "bounced" },
  failed: { key: "failed", title: "Email failed", outcome: "could not be sent" },
  suppressed: { key: "suppressed", title: "Email suppressed", outcome: "was not sent: the address is on the suppression list" },
};

function resendEvent(e: FeedEmail): ProviderEvent | null {
  const problem = Object.hasOwn(DELIVERY_PROBLEMS, e.last_event ?? "") ? DELIVERY_PROBLEMS[e.last_event!] : null;
  if (problem === null) return null;
  return {
    id: `resend-${problem.key}-${e.id}`,
    timestamp: e.created_at ?? "",
    source: "resend",
    item: e.id,
    severity: "warning",
    title: `Resend — ${problem.title}`,
    description: `Email to ${recipientsText(e.to)} ${problem.outcome}. Subject: ${e.subject ?? ""}`,
  };
}

export const resendFeed: FeedRule<FeedEmail> = { input: "emails", eventOf: resendEvent };
