import { LOCAL_PROFILE, useAppStore, type LocalProfile } from "../core/appStore";
import { loadTokens } from "../core/tokens";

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

/** What the gate does behind its spinner: the returning user's sign-in, then the tokens. */
export async function runGateStartup(storage?: Storage): Promise<void> {
  if (readOnboardingFlag(storage)) useAppStore.getState().setUser(await localSignIn());
  useAppStore.getState().setTokens(await loadTokens());
}

/** The shell's own load: tokens again, and each provider's status from whether it has one. */
export async function runShellStartup(): Promise<void> {
  const tokens = await loadTokens();
  const { setTokens, setServiceStatus } = useAppStore.getState();
  setTokens(tokens);
  for (const [provider, token] of Object.entries(tokens) as [keyof typeof tokens, string][]) {
    setServiceStatus(provider, token !== "" ? "ok" : "idle");
  }
}
