export const WELCOME_KEY = "torvane-onboarding-seen";

/**
 * True on the first editor opening of this profile, which it marks at once. A storage that
 * refuses the mark still shows the welcome; it will simply show again next time.
 */
export function takeFirstWelcome(storage: Pick<Storage, "getItem" | "setItem">): boolean {
  if (storage.getItem(WELCOME_KEY) !== null) return false;
  try {
    storage.setItem(WELCOME_KEY, "true");
  } catch (error) {
    console.warn("Could not remember that the welcome was shown", error);
  }
  return true;
}
