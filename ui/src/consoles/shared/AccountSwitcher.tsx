import { useContext, useEffect, useMemo, type ReactNode } from "react";
import { create } from "zustand";
import { FIRST_ACCOUNT } from "../../core/accounts";
import { useConsoleFocus } from "../../core/consoleFocus";
import type { ProviderId } from "../../core/providers";
import { AccountScopeContext } from "../../providers/queries/accountScope";
import { useAccountTokens, type AccountToken } from "../../providers/queries/shared";
import "./accountSwitcher.css";

/** The switcher's choice that shows every account's list together, where a list can. */
export const ALL_ACCOUNTS = "*";

/** Each console's choice, for the session only: a restart opens every console on its first account. */
export const useConsoleAccounts = create<Partial<Record<ProviderId, string>>>(() => ({}));

/** The console's choice, an account that is gone read as the first one. */
function useChoice(provider: ProviderId, entries: readonly AccountToken[]): string {
  const chosen = useConsoleAccounts((choices) => choices[provider]) ?? FIRST_ACCOUNT;
  if (chosen === ALL_ACCOUNTS) return entries.length > 1 ? ALL_ACCOUNTS : (entries[0]?.account.id ?? FIRST_ACCOUNT);
  return entries.some((entry) => entry.account.id === chosen) ? chosen : (entries[0]?.account.id ?? FIRST_ACCOUNT);
}

/** The account a part of the view reads the provider with. */
function Scope({ provider, account, children }: { provider: ProviderId; account: string; children: ReactNode }) {
  const outer = useContext(AccountScopeContext);
  const value = useMemo(() => ({ ...outer, [provider]: account }), [outer, provider, account]);
  return <AccountScopeContext.Provider value={value}>{children}</AccountScopeContext.Provider>;
}

/**
 * The console reads the provider with the account its switcher shows; with "Todas" the tabs
 * that cannot merge lists read the first account.
 */
export function ConsoleAccountScope({ provider, children }: { provider: ProviderId; children: ReactNode }) {
  const entries = useAccountTokens(provider);
  // An object of another account picked in the command palette opens under its account; read
  // as drawn, since the console's tabs take the request (and clear it) before this effect runs.
  const asked = useConsoleFocus((state) => (state.focus?.view === provider ? state.focus.account : undefined));
  useEffect(() => {
    if (asked !== undefined) useConsoleAccounts.setState({ [provider]: asked });
  }, [provider, asked]);
  const chosen = useChoice(provider, entries);
  const account = chosen === ALL_ACCOUNTS ? (entries[0]?.account.id ?? FIRST_ACCOUNT) : chosen;
  return (
    <Scope provider={provider} account={account}>
      {children}
    </Scope>
  );
}

/**
 * A list that merges: with "Todas" chosen it is drawn once per account, each under the account's
 * name and read with its token; otherwise once, for the chosen account.
 */
export function EachAccount({ provider, children }: { provider: ProviderId; children: ReactNode }) {
  const entries = useAccountTokens(provider);
  if (useChoice(provider, entries) !== ALL_ACCOUNTS) return <>{children}</>;
  return (
    <>
      {entries.map(({ account, label }) => (
        <section key={account.id} className="account-part" data-account={account.id} aria-label={label}>
          <h2 className="account-part__title">{label}</h2>
          <Scope provider={provider} account={account.id}>
            {children}
          </Scope>
        </section>
      ))}
    </>
  );
}

/** The header's account picker; absent while the provider has one account. `merges`: the console has lists "Todas" can show. */
export function AccountSwitcher({ provider, merges }: { provider: ProviderId; merges: boolean }) {
  const entries = useAccountTokens(provider);
  const chosen = useChoice(provider, entries);
  if (entries.length < 2) return null;
  return (
    <label className="account-switcher">
      <span className="account-switcher__label">Cuenta</span>
      <select
        className="account-switcher__select"
        aria-label="Cuenta"
        value={!merges && chosen === ALL_ACCOUNTS ? entries[0].account.id : chosen}
        onChange={(event) => useConsoleAccounts.setState({ [provider]: event.target.value })}
      >
        {merges && <option value={ALL_ACCOUNTS}>Todas</option>}
        {entries.map(({ account, label }) => (
          <option key={account.id} value={account.id}>
            {label}
          </option>
        ))}
      </select>
    </label>
  );
}

/** Whether any account of the provider has a token: its console opens on whichever it has. */
export const useAnyAccount = (provider: ProviderId): boolean => useAccountTokens(provider).length > 0;
