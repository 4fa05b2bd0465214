import { newAccountId, withScope, type ProviderAccount } from "../../core/accounts";
import type { ProviderId } from "../../core/providers";
import { readVaultError, type VaultError } from "../../core/tokens";
import type { AccountScope } from "../../providers/descriptor";
import { failureMessage, OFFLINE_MESSAGE, type Fetch } from "./connectionTest";
import type { ProviderSetting } from "./providerSettings";

/** What the provider said of a token: accepted, or refused with the text to show. */
export type TokenVerdict = { ok: true } | { ok: false; message: string };

/** The card's own connection test, sent for one account's token. */
export async function checkToken(row: ProviderSetting, token: string, fetch: Fetch): Promise<TokenVerdict> {
  try {
    const { url, options } = row.testRequest(token);
    const response = await fetch(url, options);
    return response.ok ? { ok: true } : { ok: false, message: await failureMessage(response) };
  } catch {
    return { ok: false, message: OFFLINE_MESSAGE };
  }
}

/** A new account as the user describes it before it is stored. */
export interface AccountDraft {
  name: string;
  token: string;
  /** The team picked (Vercel); empty: the token's own scope. */
  teamId: string;
}

export interface AddEffects {
  fetch: Fetch;
  /** Rejects with a VaultError. */
  saveToken(provider: ProviderId, token: string, account: string): Promise<void>;
  setAccount(provider: ProviderId, account: ProviderAccount, token: string): void;
}

/** "refused": the provider did not take the token; "unsaved": it did, but the keychain refused to keep it. */
export type AddOutcome =
  | { state: "added"; account: ProviderAccount }
  | { state: "refused"; message: string }
  | { state: "unsaved"; error: VaultError };

/**
 * Tests the token against the provider and stores it only once accepted, as the card does: the
 * keychain gets it under a new account id, and the book its name and scope.
 */
export async function addAccount(
  row: ProviderSetting,
  existing: readonly string[],
  draft: AccountDraft,
  effects: AddEffects,
): Promise<AddOutcome> {
  const verdict = await checkToken(row, draft.token, effects.fetch);
  if (!verdict.ok) return { state: "refused", message: verdict.message };
  const account = withScope({ id: newAccountId(existing, draft.name), name: draft.name.trim() }, draft.teamId);
  try {
    await effects.saveToken(row.key, draft.token, account.id);
  } catch (error) {
    return { state: "unsaved", error: readVaultError(error) };
  }
  effects.setAccount(row.key, account, draft.token);
  return { state: "added", account };
}

/** The picker's choices for a token: its own scope first, then each team it sees. */
export function scopeChoices(teams: readonly AccountScope[]): AccountScope[] {
  return [{ id: "", name: "Personal" }, ...teams];
}
