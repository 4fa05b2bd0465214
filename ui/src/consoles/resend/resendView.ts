import { isToday } from "../../core/localDay";
import { RESEND_NOT_DELIVERED, type ResendApiKey, type ResendDomain, type ResendEmail } from "../../providers/resend/client";
import { dateFormatter } from "../../core/timeTexts";

export type EventIcon = "check" | "plane" | "cross" | "warning" | "eye" | "pointer" | "ban" | "clock" | "calendar" | null;

export interface EventLook {
  label: string;
  color: string;
  chip: string;
  avatar: string;
  icon: EventIcon;
}

const EVENTS: Record<string, EventLook> = {
  delivered: { label: "Delivered", color: "var(--ok)", chip: "rgba(74,225,118,0.1)", avatar: "rgba(74,225,118,0.15)", icon: "check" },
  sent: { label: "Sent", color: "var(--info)", chip: "rgba(189,194,255,0.1)", avatar: "rgba(189,194,255,0.1)", icon: "plane" },
  bounced: { label: "Bounced", color: "var(--error)", chip: "rgba(255,180,171,0.1)", avatar: "rgba(255,180,171,0.15)", icon: "cross" },
  complained: { label: "Complained", color: "var(--warn)", chip: "rgba(245,158,11,0.1)", avatar: "rgba(245,158,11,0.15)", icon: "warning" },
  opened: { label: "Opened", color: "var(--info)", chip: "rgba(189,194,255,0.08)", avatar: "rgba(189,194,255,0.15)", icon: "eye" },
  clicked: { label: "Clicked", color: "var(--ok)", chip: "rgba(74,225,118,0.08)", avatar: "rgba(74,225,118,0.1)", icon: "pointer" },
  failed: { label: "Failed", color: "var(--error)", chip: "rgba(255,180,171,0.1)", avatar: "rgba(255,180,171,0.15)", icon: "cross" },
  suppressed: { label: "Suppressed", color: "var(--error)", chip: "rgba(255,180,171,0.08)", avatar: "rgba(255,180,171,0.1)", icon: "ban" },
  delivery_delayed: { label: "Delivery delayed", color: "var(--warn)", chip: "rgba(245,158,11,0.08)", avatar: "rgba(245,158,11,0.1)", icon: "clock" },
  queued: { label: "Queued", color: "var(--text-faint)", chip: "rgba(47,53,60,0.5)", avatar: "rgba(47,53,60,0.5)", icon: "clock" },
  scheduled: { label: "Scheduled", color: "var(--accent)", chip: "rgba(129,140,248,0.1)", avatar: "rgba(129,140,248,0.15)", icon: "calendar" },
  canceled: { label: "Canceled", color: "var(--text-faint)", chip: "rgba(47,53,60,0.5)", avatar: "rgba(47,53,60,0.5)", icon: "ban" },
};

/** How an e-mail's last event is drawn; an event the table does not know is shown as its own text in grey. */
export function eventLook(event: string): EventLook {
  if (Object.hasOwn(EVENTS, event)) return EVENTS[event];
  return { label: event, color: "var(--text-faint)", chip: "rgba(47,53,60,0.5)", avatar: "rgba(47,53,60,0.5)", icon: null };
}

const DOMAIN_STATUS: Record<string, { color: string; background: string }> = {
  verified: { color: "var(--ok)", background: "rgba(74,225,118,0.1)" },
  pending: { color: "var(--warn)", background: "rgba(245,158,11,0.1)" },
};

export const domainStatusLook = (status: string) =>
  Object.hasOwn(DOMAIN_STATUS, status) ? DOMAIN_STATUS[status] : { color: "var(--text-dim)", background: "rgba(47,53,60,0.4)" };

export const domainStatusText = (status: string): string => (status === "not_started" ? "Not Started" : status);

export interface TodayFigures {
  sent: number;
  delivered: number;
  opened: number;
  bounced: number;
  /** Bounced, failed and suppressed today. */
  notDelivered: number;
  /** Bounced per hundred sent today; 0 without e-mails. */
  bounceRate: number;
  highBounce: boolean;
}

export function todayFigures(emails: readonly ResendEmail[], now: number): TodayFigures {
  const today = emails.filter((e) => isToday(Date.parse(e.created_at), now));
  const count = (...events: string[]) => today.filter((e) => events.includes(e.last_event)).length;
  const bounced = count("bounced");
  const bounceRate = today.length === 0 ? 0 : (bounced * 100) / today.length;
  return {
    sent: today.length,
    delivered: count("delivered", "sent"),
    opened: count("opened"),
    bounced,
    notDelivered: count(...RESEND_NOT_DELIVERED),
    bounceRate,
    highBounce: bounceRate > 2,
  };
}

const HOUR_MS = 3_600_000;

/**
 * Seven hourly buckets, oldest first; the last holds the past hour and the first everything six
 * hours old or older. A moment slightly ahead of this clock (skew) counts as the past hour.
 * Heights are percents of the fullest bucket.
 */
export function activityBuckets(emails: readonly ResendEmail[], now: number): { counts: number[]; heights: number[] } {
  const counts = Array<number>(7).fill(0);
  for (const e of emails) {
    const created = Date.parse(e.created_at);
    if (!Number.isFinite(created)) continue;
    const hours = Math.max(0, Math.floor((now - created) / HOUR_MS));
    counts[6 - Math.min(6, hours)] += 1;
  }
  const top = Math.max(1, ...counts);
  return { counts, heights: counts.map((c) => Math.round((c * 100) / top)) };
}

/** "1 API key", "2 domains", "0 audiences". */
export const counted = (n: number, noun: string): string => `${n} ${noun}${n === 1 ? "" : "s"}`;

/** Resend's API keys start with these three characters. */
export const KEY_PREFIX = "re_";

/** What a key looks like without showing it: the provider's prefix, the id's first 12 and last 4. */
export const keyPreview = (key: Pick<ResendApiKey, "id">): string => `${KEY_PREFIX}${key.id.slice(0, 12)}...${key.id.slice(-4)}`;

export const recipients = (to: ResendEmail["to"] | undefined): string[] => (Array.isArray(to) ? to : to ? [to] : []);

/** Two letters of the first recipient's mailbox, upper-cased; empty without a recipient. */
export const avatarInitials = (to: ResendEmail["to"] | undefined): string => (recipients(to)[0] ?? "").split("@")[0].slice(0, 2).toUpperCase();

/** "all" or one of the provider's last events, each of which has a chip. */
export const EVENT_FILTERS = [
  "all",
  "delivered",
  "sent",
  "bounced",
  "opened",
  "clicked",
  "complained",
  "failed",
  "suppressed",
  "delivery_delayed",
  "queued",
  "scheduled",
  "canceled",
] as const;

export type EventFilter = (typeof EVENT_FILTERS)[number];

export const filterLabel = (filter: EventFilter): string => (filter === "all" ? "All" : eventLook(filter).label);

/** The most e-mail rows the tab draws at once. */
export const EMAIL_ROW_CAP = 1000;

export function visibleEmails(emails: readonly ResendEmail[], search: string, filter: EventFilter): ResendEmail[] {
  const q = search.trim() === "" ? null : search.toLowerCase();
  const has = (text: string | undefined) => (text ?? "").toLowerCase().includes(q ?? "");
  return emails.filter(
    (e) =>
      (q === null || has(e.subject) || recipients(e.to).some(has) || has(e.from)) && (filter === "all" || e.last_event === filter),
  );
}

/** The Domains, API Keys and Audiences tabs filter by name alone. */
export function byName<T extends Pick<ResendDomain, "name">>(items: readonly T[], search: string): readonly T[] {
  if (search.trim() === "") return items;
  const q = search.toLowerCase();
  return items.filter((item) => (item.name ?? "").toLowerCase().includes(q));
}

const providerDate = (time: string | undefined) => new Date(Date.parse(time ?? ""));

// The user's own locale, in the forms of toLocaleDateString() and toLocaleString().
const dateOnly = dateFormatter(undefined);
const dateAndTime = dateFormatter(undefined, { year: "numeric", month: "numeric", day: "numeric", hour: "numeric", minute: "numeric", second: "numeric" });

/** A provider time as the user's local date, or "—". */
export const localDate = (time: string | undefined): string => dateOnly(providerDate(time));

/** A provider time as the user's local date and time, or "—". */
export const localDateTime = (time: string | undefined): string => dateAndTime(providerDate(time));
