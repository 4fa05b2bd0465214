// Whether this profile has been through the onboarding. Read before the page's own script runs
// too (the stored first picture is a returning user's), so this module imports nothing.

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
