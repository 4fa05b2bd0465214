import type { FeedRule, ProviderEvent } from "../events";

/** Only the fields the feed reads; the client's full records fit this shape. */
export interface FeedKoyebService {
  id: string;
  name: string;
  app_id?: string;
  status?: string;
  updated_at?: string;
}

function koyebEvent(s: FeedKoyebService): ProviderEvent | null {
  const timestamp = s.updated_at ?? "";
  // The console lists apps: a service's news opens the app it belongs to.
  const item = s.app_id || s.id;
  if (s.status === "UNHEALTHY" || s.status === "ERROR") {
    return {
      id: `koyeb-err-${s.id}`,
      timestamp,
      source: "koyeb",
      item,
      severity: "error",
      title: `Koyeb — ${s.name} is ${s.status}`,
      description: `Service ${s.name} in app ${s.app_id ?? ""} has status ${s.status}.`,
    };
  }
  if (s.status === "DEGRADED") {
    return {
      id: `koyeb-deg-${s.id}`,
      timestamp,
      source: "koyeb",
      item,
      severity: "warning",
      title: `Koyeb — ${s.name} degraded`,
      description: `Service ${s.name} is in DEGRADED state.`,
    };
  }
  return null;
}

export const koyebFeed: FeedRule<FeedKoyebService> = { input: "koyebServices", eventOf: koyebEvent };
