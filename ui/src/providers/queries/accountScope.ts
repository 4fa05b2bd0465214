import { createContext, useContext } from "react";
import { FIRST_ACCOUNT } from "../../core/accounts";
import type { ProviderId } from "../../core/providers";

/** The account a part of the view reads each provider with; a provider it does not name reads its first account. */
export type AccountChoice = Readonly<Partial<Record<ProviderId, string>>>;

/**
 * Set around a console (or one account's part of a merged list): every query hook and action
 * below reads the provider with that account's token and team, so the views need not pass it.
 */
export const AccountScopeContext = createContext<AccountChoice>({});

export function useScopedAccount(provider: ProviderId): string {
  return useContext(AccountScopeContext)[provider] ?? FIRST_ACCOUNT;
}
