import type { QueryClient } from "@tanstack/react-query";
import { LOCAL_PROFILE, useAppStore, type LocalProfile, type ProviderId } from "../core/appStore";
import { settling, type Settling } from "../core/settling";
import { loadTokens } from "../core/tokens";
import { prefetchDashboard } from "./dashboard/dashboardQueries";

export const ONBOARDING_FLAG_KEY = "torvane-has-seen-onboarding";

/** Only the exact text "true" counts; storage that cannot be read counts as a first start. */
export function readOnboardingFlag(storage: Storage = window.localStorage): boolean {
  try {
    return storage.getItem(ONBOARDING_FLAG_KEY) === "true";
  } catch {
    return false;
  }
}

export function storeOnboardingFlag(storage: Storage = window.localStorage): void {
  try {
    storage.setItem(ONBOARDING_FLAG_KEY, "true");
  } catch (error) {
    // The user still gets in; only the next start shows the onboarding again.
    console.error("Could not store the onboarding flag", error);
  }
}

/** Local mode has no account behind it: signing in just yields the local profile. */
export async function localSignIn(): Promise<LocalProfile> {
  return LOCAL_PROFILE;
}

/** The query cache the dashboard reads, and when its stored snapshot is back in it. */
export interface DashboardCache {
  client: QueryClient;
  restored: Promise<void>;
}

/**
 * What the gate does behind its spinner: the returning user's sign-in, then the session's one
 * keychain read. A returning user lands on the dashboard, so its requests leave the moment the
 * tokens are in (after the snapshot is back, so fresh entries are not asked twice).
 */
export async function runGateStartup(cache: DashboardCache, storage?: Storage): Promise<void> {
  const user = readOnboardingFlag(storage) ? await localSignIn() : null;
  if (user) useAppStore.getState().setUser(user);
  const tokens = await loadTokens();
  const { setTokens, setServiceStatus } = useAppStore.getState();
  setTokens(tokens);
  // Each provider counts as working while it has a token.
  for (const [provider, token] of Object.entries(tokens) as [ProviderId, string][]) {
    setServiceStatus(provider, token !== "" ? "ok" : "idle");
  }
  if (user) void cache.restored.then(() => prefetchDashboard(cache.client, useAppStore.getState()));
}

/** The gate's start-up as the document began it: its end, and whether it has come yet. */
export type GateStartup = Settling;

/** Begins the gate's start-up; it never rejects (a failing keychain read counts as no token). */
export function beginGateStartup(cache: DashboardCache, storage?: Storage): GateStartup {
  return settling(runGateStartup(cache, storage).catch((error: unknown) => console.error("Start-up did not complete", error)));
}
