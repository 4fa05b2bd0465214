import { PROVIDER_IDS, isProviderId, type ProviderId } from "./providers";

/**
 * The accounts a user holds with each provider. A token lives in the keychain under its account's
 * id; what is kept here is what is no secret: the name the user gave it and, for Vercel, the team
 * it acts for. The keychain's item of older versions, one per provider, is the first account.
 */

/** The id the keychain lists a provider's first account as, and the one its older item is read under. */
export const FIRST_ACCOUNT = "default";

export interface ProviderAccount {
  /** The keychain's account id, `[a-z0-9-]{1,40}`. */
  id: string;
  name: string;
  /** The Vercel team the token acts for; absent: the token's own scope. */
  teamId?: string;
}

export type AccountBook = Record<ProviderId, ProviderAccount[]>;

/** Where the book is kept, with the version of its shape. */
export const ACCOUNTS_KEY = "torvane-accounts";
export const ACCOUNTS_VERSION = 2;

/** The single Team ID setting the book replaces; its value becomes the first Vercel account's scope. */
export const LEGACY_VERCEL_TEAM_KEY = "torvane-vercel-team-id";

const ACCOUNT_ID = /^[a-z0-9-]{1,40}$/;

export const isAccountId = (id: string): boolean => ACCOUNT_ID.test(id);

/** A list of its own for each provider. */
export const emptyBook = (): AccountBook => Object.fromEntries(PROVIDER_IDS.map((id) => [id, []])) as unknown as AccountBook;

/** The first account's entry as an older version leaves it: no name of its own yet, its Team ID as its scope. */
export function firstAccount(teamId = ""): ProviderAccount {
  return { id: FIRST_ACCOUNT, name: "", ...(teamId ? { teamId } : {}) };
}

function readAccount(value: unknown): ProviderAccount | null {
  if (typeof value !== "object" || value === null) return null;
  const { id, name, teamId } = value as Record<string, unknown>;
  if (typeof id !== "string" || !isAccountId(id) || typeof name !== "string") return null;
  return { id, name, ...(typeof teamId === "string" && teamId !== "" ? { teamId } : {}) };
}

/**
 * The book a stored text holds, or, with none (a first start after an upgrade) or an unreadable
 * one, the book the older settings make: only the Team ID carries over, as the first Vercel
 * account's scope. Unknown providers, malformed and repeated entries are dropped.
 */
export function readBook(stored: string | null, legacyTeamId: string | null): AccountBook {
  const book = emptyBook();
  const parsed = parseStored(stored);
  if (parsed === null) {
    const teamId = legacyTeamId?.trim() ?? "";
    if (teamId !== "") book.vercel = [firstAccount(teamId)];
    return book;
  }
  for (const [provider, list] of Object.entries(parsed)) {
    if (!isProviderId(provider) || !Array.isArray(list)) continue;
    for (const account of list.map(readAccount)) {
      if (account && !book[provider].some((kept) => kept.id === account.id)) book[provider] = [...book[provider], account];
    }
  }
  return book;
}

function parseStored(stored: string | null): Record<string, unknown> | null {
  if (stored === null) return null;
  try {
    const value = JSON.parse(stored) as { version?: unknown; accounts?: unknown };
    if (value?.version !== ACCOUNTS_VERSION || typeof value.accounts !== "object" || value.accounts === null) return null;
    return value.accounts as Record<string, unknown>;
  } catch {
    return null;
  }
}

export const bookText = (book: AccountBook): string => JSON.stringify({ version: ACCOUNTS_VERSION, accounts: book });

/**
 * The provider's accounts in the order Settings lists them: the first account first whenever the
 * keychain holds its token (an older item needs no entry here to count), then the others in the
 * order they were added.
 */
export function accountsOf(book: AccountBook, provider: ProviderId, hasFirstToken: boolean): ProviderAccount[] {
  const kept = book[provider];
  const first = kept.find((account) => account.id === FIRST_ACCOUNT) ?? (hasFirstToken ? firstAccount() : null);
  const others = kept.filter((account) => account.id !== FIRST_ACCOUNT);
  return first ? [first, ...others] : others;
}

/** A new account's id: the first while the provider has none, else made of the name's letters, kept unique. */
export function newAccountId(existing: readonly string[], name: string): string {
  if (!existing.includes(FIRST_ACCOUNT)) return FIRST_ACCOUNT;
  const letters = name
    .toLowerCase()
    // Accented letters keep their base letter: "Ácme" is "acme", not "a-cme".
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 32);
  const base = letters === "" || letters === FIRST_ACCOUNT ? "cuenta" : letters;
  let id = base;
  for (let n = 2; existing.includes(id); n += 1) id = `${base}-${n}`;
  return id;
}

/** The account acting for the team (Vercel); an empty id: the token's own scope. */
export function withScope(account: ProviderAccount, teamId: string): ProviderAccount {
  const { teamId: _, ...unscoped } = account;
  const trimmed = teamId.trim();
  return trimmed ? { ...unscoped, teamId: trimmed } : unscoped;
}

/** The book with the account added, or replaced when one of its id is there. */
export function withAccount(book: AccountBook, provider: ProviderId, account: ProviderAccount): AccountBook {
  const others = book[provider].filter((kept) => kept.id !== account.id);
  return { ...book, [provider]: account.id === FIRST_ACCOUNT ? [account, ...others] : [...others, account] };
}

export function withoutAccount(book: AccountBook, provider: ProviderId, id: string): AccountBook {
  return { ...book, [provider]: book[provider].filter((kept) => kept.id !== id) };
}

/** The account's label where a provider's objects of several accounts show side by side. */
export function accountLabel(account: ProviderAccount, index: number): string {
  return account.name || (index === 0 ? "Principal" : `Cuenta ${index + 1}`);
}

/** "2 cuentas" where a provider has more than one; nothing for one. */
export function accountCountText(count: number): string | null {
  return count > 1 ? `${count} cuentas` : null;
}
