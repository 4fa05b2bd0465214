import type { RenderService } from "../../providers/render/client";
import type { RenderServiceCounts, RenderServiceState } from "../../providers/render/serviceState";

export interface Tint {
  background: string;
  color: string;
}

const TYPES: Record<string, { label: string; tile: Tint }> = {
  web_service: { label: "Web Service", tile: { background: "rgba(74,225,118,0.1)", color: "var(--ok)" } },
  static_site: { label: "Static Site", tile: { background: "rgba(189,194,255,0.1)", color: "var(--info)" } },
  cron_job: { label: "Cron Job", tile: { background: "rgba(245,158,11,0.1)", color: "var(--warn)" } },
  background_worker: { label: "Background Worker", tile: { background: "rgba(255,180,171,0.1)", color: "var(--error)" } },
  private_service: { label: "Private Service", tile: { background: "rgba(189,194,255,0.08)", color: "var(--info)" } },
};
const OTHER_TILE: Tint = { background: "rgba(47,53,60,0.4)", color: "var(--text-faint)" };

export const typeLabel = (type: string): string => (Object.hasOwn(TYPES, type) ? TYPES[type].label : type);
export const typeTile = (type: string): Tint => (Object.hasOwn(TYPES, type) ? TYPES[type].tile : OTHER_TILE);

const PLANS: Record<string, string> = { free: "Free", pro: "Pro", pro_plus: "Pro+", ultima: "Ultima" };
export const planLabel = (plan: string): string => (Object.hasOwn(PLANS, plan) ? PLANS[plan] : plan);

export const STATE_PILLS: Record<RenderServiceState, { text: string; color: string; background: string; border: string }> = {
  live: { text: "Live", color: "var(--ok)", background: "rgba(74,225,118,0.1)", border: "rgba(74,225,118,0.2)" },
  suspended: { text: "Suspended", color: "var(--warn)", background: "rgba(245,158,11,0.1)", border: "rgba(245,158,11,0.2)" },
  failed: { text: "Failed", color: "var(--error)", background: "rgba(255,180,171,0.1)", border: "rgba(255,180,171,0.2)" },
};

/** The account card's badge: failures first, else how many run. */
export function accountBadge({ active, failed }: RenderServiceCounts): { text: string; tone: "failed" | "live" } {
  return failed > 0 ? { text: `${failed} Failed`, tone: "failed" } : { text: `${active} Active`, tone: "live" };
}

export interface TypeShare {
  type: string;
  label: string;
  count: number;
  percent: number;
}

const capitalised = (type: string) =>
  type
    .split("_")
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(" ");

/** One line per type in order of first appearance, with its share of all services. */
export function typeBreakdown(services: readonly RenderService[]): TypeShare[] {
  const counts = new Map<string, number>();
  for (const s of services) {
    const type = s.type || "unknown";
    counts.set(type, (counts.get(type) ?? 0) + 1);
  }
  return [...counts].map(([type, count]) => ({
    type,
    label: capitalised(type),
    count,
    percent: Math.round((count * 100) / services.length),
  }));
}

const has = (text: string | undefined, q: string) => (text ?? "").toLowerCase().includes(q);

/** Services whose name, type or public address holds the search text. */
export function visibleServices(services: readonly RenderService[], search: string): readonly RenderService[] {
  if (search.trim() === "") return services;
  const q = search.toLowerCase();
  return services.filter((s) => has(s.name, q) || has(s.type, q) || has(s.serviceDetails?.url, q));
}

/** The owner's name's first letter: "?" while it loads, "R" without a name. */
export function ownerInitial(name: string | undefined, loading: boolean): string {
  if (loading) return "?";
  return name ? name.charAt(0).toUpperCase() : "R";
}

/** An environment value as bullets, one per character, at least one and at most twenty. */
export const maskedValue = (value: string): string => "•".repeat(Math.min(20, Math.max(1, Array.from(value).length)));
