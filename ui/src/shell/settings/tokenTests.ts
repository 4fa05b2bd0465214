import { create } from "zustand";
import { mapOfProviders, type ProviderId } from "../../core/providers";
import type { VaultError } from "../../core/tokens";
import { runConnectionTest, type TestEffects } from "./connectionTest";
import type { ProviderSetting } from "./providerSettings";
import type { TestState } from "./tokenCardState";

/**
 * The test status of one provider's card. It lives outside the card so that a test keeps its
 * status when the card is left and shown again, and so that one provider never runs two tests.
 */
export interface CardTest {
  /** null until something happens on this visit of the card: it then reads the service status. */
  testState: TestState | null;
  message: string | null;
  saving: boolean;
  /** The keychain refused to store the accepted token, or to remove the stored one. */
  keychain: KeychainProblem | null;
}

export interface KeychainProblem {
  action: "save" | "delete";
  error: VaultError;
}

const FRESH: CardTest = { testState: null, message: null, saving: false, keychain: null };

export const useTokenTests = create<Record<ProviderId, CardTest>>(() => mapOfProviders(FRESH));

// Bumped whenever something other than a test changes what the provider's token should be; a
// test started under an older generation has lost its say over the keychain and the store.
const generations = mapOfProviders(0);

function patch(provider: ProviderId, change: Partial<CardTest>): void {
  useTokenTests.setState((tests) => ({ [provider]: { ...tests[provider], ...change } }));
}

export function isRunning(test: CardTest): boolean {
  return test.testState === "testing" || test.saving;
}

/** A card starts afresh from the store each time it is shown, unless its test is still running. */
export function openCard(provider: ProviderId): void {
  if (!isRunning(useTokenTests.getState()[provider])) patch(provider, FRESH);
}

/** Typing after a finished test returns the card to idle; a running test keeps its status. */
export function markEdited(provider: ProviderId, shownState: TestState): void {
  if (shownState === "ok" || shownState === "error") patch(provider, { testState: "idle", message: null, keychain: null });
}

/**
 * Delete and Reset: whatever a running test still finds out must not bring the token back.
 * The card returns to idle at once.
 */
export function abandonTest(provider: ProviderId): void {
  generations[provider]++;
  patch(provider, { testState: "idle", message: null, saving: false, keychain: null });
}

/**
 * Delete: a running test loses its say like on Reset, but the card shows what the store says
 * until the keychain has answered: a removal it refuses leaves the card as it was.
 */
export function beginDelete(provider: ProviderId): void {
  generations[provider]++;
  patch(provider, { testState: null, message: null, saving: false, keychain: null });
}

export function reportKeychainProblem(provider: ProviderId, problem: KeychainProblem): void {
  patch(provider, { keychain: problem });
}

/** Effects that do nothing once the test they belong to has been abandoned. */
function whileCurrent(effects: TestEffects, current: () => boolean): TestEffects {
  return {
    fetch: effects.fetch,
    saveToken: (provider, token) => (current() ? effects.saveToken(provider, token) : Promise.resolve()),
    setToken: (provider, token) => current() && effects.setToken(provider, token),
    setServiceStatus: (provider, status) => current() && effects.setServiceStatus(provider, status),
    setGithubUser: (login) => current() && effects.setGithubUser(login),
  };
}

/** Runs the card's connection test unless one is already running for the provider. */
export async function startConnectionTest(row: ProviderSetting, input: string, effects: TestEffects): Promise<void> {
  const provider = row.key;
  if (input.trim() === "" || isRunning(useTokenTests.getState()[provider])) return;
  const generation = generations[provider];
  const current = () => generations[provider] === generation;

  patch(provider, { testState: "testing", message: null, keychain: null });
  const outcome = await runConnectionTest(row, input, whileCurrent(effects, current), () => {
    if (current()) patch(provider, { testState: "ok", saving: true });
  });
  if (!current()) return;
  switch (outcome.state) {
    case "ok":
      patch(provider, { testState: "ok", message: null, saving: false });
      break;
    case "error":
      patch(provider, { testState: "error", message: outcome.message, saving: false });
      break;
    case "unsaved":
      // The provider accepted the token: the card says so, and why it is not stored yet.
      patch(provider, { testState: "ok", message: null, saving: false, keychain: { action: "save", error: outcome.error } });
      break;
  }
}

/** Forgets every card's status; the document starts this way. */
export function resetTokenTests(): void {
  for (const provider of Object.keys(generations) as ProviderId[]) generations[provider]++;
  useTokenTests.setState(mapOfProviders(FRESH));
}
