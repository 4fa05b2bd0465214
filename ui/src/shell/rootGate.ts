import type { QueryClient } from "@tanstack/react-query";
import { LOCAL_PROFILE, useAppStore, type LocalProfile, type ProviderId } from "../core/appStore";
import { settling, type Settling } from "../core/settling";
import { loadAccountTokens, loadTokens } from "../core/tokens";
import { prefetchDashboard } from "./dashboard/dashboardQueries";
import { readOnboardingFlag } from "./onboardingFlag";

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
  // The other accounts follow the first ones, which are all the gate waits for.
  void loadAccountTokens().then((accountTokens) => useAppStore.getState().setAccountTokens(accountTokens));
}

/** The gate's start-up as the document began it: its end, and whether it has come yet. */
export type GateStartup = Settling;

/** Begins the gate's start-up; it never rejects (a failing keychain read counts as no token). */
export function beginGateStartup(cache: DashboardCache, storage?: Storage): GateStartup {
  return settling(runGateStartup(cache, storage).catch((error: unknown) => console.error("Start-up did not complete", error)));
}
