import { create } from "zustand";
import {
  ACCOUNTS_KEY,
  FIRST_ACCOUNT,
  LEGACY_VERCEL_TEAM_KEY,
  bookText,
  firstAccount,
  readBook,
  withAccount,
  withScope,
  withoutAccount,
  type AccountBook,
  type ProviderAccount,
} from "./accounts";
import { mirrorSource, restoredFromMirror } from "./mirrorStart";
import { mapOfProviders, type ProviderId } from "./providers";

export type { ProviderId } from "./providers";

/** Provider to token text; the empty text means the provider is not configured. */
export type TokenMap = Record<ProviderId, string>;

export type ServiceStatus = "idle" | "ok" | "error";

export type NotificationSeverity = "success" | "error" | "warning" | "info";

/** What a producer supplies; the store adds `id`, `createdAt` and `read`. */
export interface NotificationFields {
  /** A ProviderId or "external". */
  service: string;
  severity: NotificationSeverity;
  title: string;
  body: string;
  /** Kept in the history only: no toast, no desktop notification. */
  quiet?: boolean;
  /** Tells of the window itself or answers what the user just did there (an import, a link): a
   * toast at once, whatever came before it, and never a desktop notification. */
  windowOnly?: boolean;
  /** What the record tells of, such as a provider's alert key: records of one cause interrupt the
   * user at most once in a while. Absent: its service and title. */
  cause?: string;
  /** Where a click on its desktop notification leads: "alerts", "settings:<provider>",
   * "console:<provider>:<item>"; absent means the alerts view. */
  target?: string;
  /** The absolute path of a file just saved: its toast offers to show it in its folder. */
  reveal?: string;
}

export interface NotificationRecord extends NotificationFields {
  id: string;
  /** Milliseconds since the epoch. */
  createdAt: number;
  read: boolean;
}

export interface LocalProfile {
  type: "local";
  name: string;
}

export const LOCAL_PROFILE: LocalProfile = Object.freeze({ type: "local", name: "Local" });

export const MAX_NOTIFICATIONS = 100;

export interface AppState {
  /** Each provider's first account's token (the keychain item older versions wrote). */
  tokens: TokenMap;
  /** The tokens of the other accounts, by provider and account id; in memory only. */
  accountTokens: Record<ProviderId, Record<string, string>>;
  /** The names and scopes of every provider's accounts (see `core/accounts.ts`). */
  accounts: AccountBook;
  activeView: string;
  serviceStatus: Record<ProviderId, ServiceStatus>;
  notifications: NotificationRecord[];
  nodeCreationEnabled: boolean;
  githubUser: string | null;
  user: LocalProfile | null;
  hasSeenOnboarding: boolean;
  /** The Vercel team the first account's token acts for ("Workspace ID" in Settings); empty for its own scope. */
  vercelTeamId: string;

  setTokens(tokens: TokenMap): void;
  setToken(provider: ProviderId, token: string): void;
  setActiveView(view: string): void;
  setServiceStatus(provider: ProviderId, status: ServiceStatus): void;
  addNotification(fields: NotificationFields): void;
  markAllRead(): void;
  clearNotifications(): void;
  setNodeCreationEnabled(flag: boolean): void;
  setGithubUser(login: string | null): void;
  setUser(profile: LocalProfile | null): void;
  setHasSeenOnboarding(flag: boolean): void;
  setVercelTeamId(teamId: string): void;
  /** Keeps an account's name and scope, and its token when it is not the first account's. */
  setAccount(provider: ProviderId, account: ProviderAccount, token?: string): void;
  removeAccount(provider: ProviderId, id: string): void;
  setAccountTokens(tokens: Record<ProviderId, Record<string, string>>): void;
}

/**
 * A team id is no secret; it is kept in local storage so the scope survives a restart. The first
 * account's stays under the key older versions read (the host's mirror keeps it too); the book of
 * accounts beside it holds the rest.
 */
export const VERCEL_TEAM_KEY = LEGACY_VERCEL_TEAM_KEY;

function readStored(key: string): string | null {
  try {
    return globalThis.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function readVercelTeamId(): string {
  return readStored(VERCEL_TEAM_KEY) ?? "";
}

/** The book with the first Vercel account acting for this team. */
function withFirstVercelScope(book: AccountBook, teamId: string): AccountBook {
  const first = book.vercel.find((account) => account.id === FIRST_ACCOUNT);
  if (!first && teamId.trim() === "") return book;
  return withAccount(book, "vercel", withScope(first ?? firstAccount(), teamId));
}

/** The stored book; the older key stays the first Vercel account's scope, as the mirror restores it. */
function readAccountBook(): AccountBook {
  const teamId = readVercelTeamId();
  return withFirstVercelScope(readBook(readStored(ACCOUNTS_KEY), teamId), teamId);
}

function storeAccountBook(book: AccountBook): void {
  try {
    globalThis.localStorage.setItem(ACCOUNTS_KEY, bookText(book));
  } catch {
    // Unwritable storage only loses the names at the next start; this session keeps them.
  }
}

function storeVercelTeamId(teamId: string): void {
  try {
    if (teamId === "") globalThis.localStorage.removeItem(VERCEL_TEAM_KEY);
    else globalThis.localStorage.setItem(VERCEL_TEAM_KEY, teamId);
  } catch {
    // Unwritable storage only loses the scope at the next start; this session keeps it.
  }
}

export function initialAppData() {
  return {
    tokens: mapOfProviders(""),
    accountTokens: mapOfProviders<Record<string, string>>({}),
    accounts: readAccountBook(),
    activeView: "dashboard",
    serviceStatus: mapOfProviders<ServiceStatus>("idle"),
    notifications: [] as NotificationRecord[],
    nodeCreationEnabled: true,
    githubUser: null as string | null,
    user: null as LocalProfile | null,
    hasSeenOnboarding: false,
    vercelTeamId: readVercelTeamId(),
  };
}

/** The head of the new list; the store's own fields win over anything the caller passed. */
export function withNewNotification(
  list: readonly NotificationRecord[],
  fields: NotificationFields,
  id: string,
  now: number,
): NotificationRecord[] {
  const record: NotificationRecord = { ...fields, id, createdAt: now, read: false };
  return [record, ...list].slice(0, MAX_NOTIFICATIONS);
}

export const useAppStore = create<AppState>()((set) => ({
  ...initialAppData(),

  setTokens: (tokens) => set({ tokens: { ...tokens } }),
  setToken: (provider, token) => set((state) => ({ tokens: { ...state.tokens, [provider]: token } })),
  setActiveView: (view) => set({ activeView: view }),
  setServiceStatus: (provider, status) =>
    set((state) => ({ serviceStatus: { ...state.serviceStatus, [provider]: status } })),
  addNotification: (fields) =>
    set((state) => ({
      notifications: withNewNotification(state.notifications, fields, crypto.randomUUID(), Date.now()),
    })),
  markAllRead: () => set((state) => ({ notifications: state.notifications.map((n) => ({ ...n, read: true })) })),
  clearNotifications: () => set({ notifications: [] }),
  setNodeCreationEnabled: (flag) => set({ nodeCreationEnabled: flag }),
  setGithubUser: (login) => set({ githubUser: login }),
  setUser: (profile) => set({ user: profile }),
  setHasSeenOnboarding: (flag) => set({ hasSeenOnboarding: flag }),
  setVercelTeamId: (teamId) => {
    const trimmed = teamId.trim();
    storeVercelTeamId(trimmed);
    set((state) => {
      const accounts = withFirstVercelScope(state.accounts, trimmed);
      storeAccountBook(accounts);
      return { vercelTeamId: trimmed, accounts };
    });
  },
  setAccount: (provider, account, token) =>
    set((state) => {
      const accounts = withAccount(state.accounts, provider, account);
      storeAccountBook(accounts);
      if (provider === "vercel" && account.id === FIRST_ACCOUNT) storeVercelTeamId(account.teamId ?? "");
      const first = account.id === FIRST_ACCOUNT;
      return {
        accounts,
        ...(provider === "vercel" && first ? { vercelTeamId: account.teamId ?? "" } : {}),
        ...(token === undefined
          ? {}
          : first
            ? { tokens: { ...state.tokens, [provider]: token } }
            : { accountTokens: { ...state.accountTokens, [provider]: { ...state.accountTokens[provider], [account.id]: token } } }),
      };
    }),
  removeAccount: (provider, id) =>
    set((state) => {
      const accounts = withoutAccount(state.accounts, provider, id);
      storeAccountBook(accounts);
      if (id === FIRST_ACCOUNT) {
        if (provider === "vercel") storeVercelTeamId("");
        return { accounts, tokens: { ...state.tokens, [provider]: "" }, ...(provider === "vercel" ? { vercelTeamId: "" } : {}) };
      }
      const { [id]: _, ...kept } = state.accountTokens[provider];
      return { accounts, accountTokens: { ...state.accountTokens, [provider]: kept } };
    }),
  setAccountTokens: (tokens) => set({ accountTokens: tokens }),
}));

// The settings kept in the host's mirror, beside the workflows (topology/store.ts).
mirrorSource(VERCEL_TEAM_KEY, () => useAppStore.getState().vercelTeamId || null, useAppStore.subscribe);
// The accounts' names and scopes (never their tokens, which stay in the keychain); a book with no
// account yet is no user data, and a first run stays a first run.
const keptBook = () => {
  const { accounts } = useAppStore.getState();
  return Object.values(accounts).some((list) => list.length > 0) ? bookText(accounts) : null;
};
mirrorSource(ACCOUNTS_KEY, keptBook, useAppStore.subscribe);
// The shell's onboarding flag (shell/onboardingFlag.ts), read here as the shell stores it.
const ONBOARDING_FLAG = "torvane-has-seen-onboarding";
const onboardingSeen = () => {
  try {
    return globalThis.localStorage.getItem(ONBOARDING_FLAG) === "true";
  } catch {
    return false;
  }
};
mirrorSource(
  ONBOARDING_FLAG,
  () => (useAppStore.getState().hasSeenOnboarding || onboardingSeen() ? "true" : null),
  useAppStore.subscribe,
);
if (restoredFromMirror) {
  useAppStore.getState().addNotification({
    service: "external",
    severity: "info",
    title: "Se restauraron tus flujos y ajustes desde la copia local",
    body: "Los datos guardados en la ventana se habían perdido; se recuperaron de la copia que Torvane guarda aparte.",
    windowOnly: true,
  });
}

/** Puts the store back to its launch values; for tests that share one document. */
export function resetAppStore(): void {
  useAppStore.setState(initialAppData());
}

/** Records the user has not seen; a quiet one repeats an alert already told and is never shown by itself. */
export function unreadCount(notifications: readonly NotificationRecord[]): number {
  return notifications.reduce((count, record) => (record.read || record.quiet ? count : count + 1), 0);
}
