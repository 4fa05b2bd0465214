import { create } from "zustand";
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
  tokens: TokenMap;
  activeView: string;
  serviceStatus: Record<ProviderId, ServiceStatus>;
  notifications: NotificationRecord[];
  nodeCreationEnabled: boolean;
  githubUser: string | null;
  user: LocalProfile | null;
  hasSeenOnboarding: boolean;
  /** The Vercel team the token acts for ("Workspace ID" in Settings); empty for its own scope. */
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
}

/** A team id is no secret; it is kept in local storage so the scope survives a restart. */
export const VERCEL_TEAM_KEY = "torvane-vercel-team-id";

function readVercelTeamId(): string {
  try {
    return globalThis.localStorage.getItem(VERCEL_TEAM_KEY) ?? "";
  } catch {
    return "";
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
    set({ vercelTeamId: trimmed });
  },
}));

// The settings kept in the host's mirror, beside the workflows (topology/store.ts).
mirrorSource(VERCEL_TEAM_KEY, () => useAppStore.getState().vercelTeamId || null, useAppStore.subscribe);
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
