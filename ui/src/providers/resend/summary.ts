import { isToday } from "../../core/localDay";
import { notConfigured, type CardSummary, type CardTexts, type SummaryStatus } from "../dashboard";
import { RESEND_NOT_DELIVERED } from "./client";

export interface SummaryEmail {
  created_at?: string;
  last_event?: string;
}

export interface ResendSummary {
  sent: number;
  bounceRate: number;
  /** Today's e-mails that failed or were suppressed: not delivered, though no bounce. */
  undelivered: number;
  status: SummaryStatus;
}

export function summarizeResend(emails: readonly SummaryEmail[], configured: boolean, now: number): ResendSummary {
  if (!configured) return { sent: 0, bounceRate: 0, undelivered: 0, status: "idle" };
  const today = emails.filter((e) => isToday(Date.parse(e.created_at ?? ""), now));
  const bounced = today.filter((e) => e.last_event === "bounced").length;
  const sent = today.length;
  const bounceRate = sent === 0 ? 0 : (bounced * 100) / sent;
  // The figure stays the bounce rate; mail that failed or was suppressed is news all the same.
  const undelivered = today.filter((e) => e.last_event !== "bounced" && RESEND_NOT_DELIVERED.includes(e.last_event ?? "")).length;
  return { sent, bounceRate, undelivered, status: bounceRate > 2 || undelivered > 0 ? "warn" : "ok" };
}

function resendLine(s: ResendSummary): string {
  const bounces = s.bounceRate > 0 ? `Bounce rate: ${s.bounceRate.toFixed(1)}% · ${Math.max(0, 100 - s.sent)} créditos restantes` : "Sin rebotes detectados hoy";
  return s.undelivered > 0 ? `${bounces} · ${s.undelivered} sin entregar` : bounces;
}

/** `counting`: today's e-mails are still being read, so the day's figures are a part of the day. */
export function resendCard(s: ResendSummary, configured: boolean, counting = false): CardTexts {
  if (!configured) return notConfigured("Add your Resend API key to get started.");
  return {
    statusLabel: s.status === "warn" ? "Warning" : "Operational",
    headline: `${s.sent} emails enviados`,
    line: counting ? "contando…" : resendLine(s),
    inError: false,
  };
}

/**
 * The card's whole summary: a bounce rate over 2 % is the least urgent banner, well before the
 * provider's 4 % limit; it waits for the whole day, as the newest part of it is no rate of the day.
 */
export function resendCardSummary(emails: readonly SummaryEmail[], configured: boolean, now: number, counting = false): CardSummary {
  const s = summarizeResend(emails, configured, now);
  const texts = resendCard(s, configured, counting);
  return {
    status: s.status,
    texts: () => texts,
    banner:
      !counting && s.bounceRate > 2
        ? {
            rank: 4,
            message: `Resend: Bounce rate elevado (${s.bounceRate.toFixed(1)}%)`,
            detail: "El límite de Resend es 4%. Actúa antes de que suspendan el servicio.",
          }
        : null,
    trafficTimes: emails.map((e) => Date.parse(e.created_at ?? "")),
    totals: { emailsToday: s.sent },
  };
}
