import { create } from "zustand";
import { invoke, type CommandAnswer, type CommandArgs } from "../bridge/invoke";
import { FIRST_ACCOUNT } from "./accounts";
import type { TokenMap } from "./appStore";
import { PROVIDER_IDS, type ProviderId } from "./providers";

/**
 * Why the host's token vault refused a command. The host rejects with one JSON object,
 * `{"kind": ..., "message": ...}`; `kind` is what the document acts on, `message` the keychain's
 * own text, kept for the user to read.
 * - "no_entry": the keychain holds no token for the provider.
 * - "no_service": no keychain service runs in this session (or it went away).
 * - "locked": the keychain stayed locked: its unlock prompt was cancelled or not answered.
 * - "other": anything else, including a rejection that is not such an object.
 */
export type VaultErrorKind = "no_entry" | "no_service" | "locked" | "other";

export interface VaultError {
  kind: VaultErrorKind;
  message: string;
}

const KINDS: readonly VaultErrorKind[] = ["no_entry", "no_service", "locked", "other"];

/** Reads a rejection of a token command as the typed error it carries. */
export function readVaultError(rejection: unknown): VaultError {
  const text = typeof rejection === "string" ? rejection : JSON.stringify(rejection) ?? String(rejection);
  return asVaultError(typeof rejection === "string" ? parsed(rejection) : rejection) ?? { kind: "other", message: text };
}

function parsed(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null; // A plain text: the bridge itself refused (no host, no such command).
  }
}

function asVaultError(value: unknown): VaultError | null {
  if (typeof value !== "object" || value === null) return null;
  const { kind, message } = value as { kind?: unknown; message?: unknown };
  if (!KINDS.includes(kind as VaultErrorKind) || typeof message !== "string") return null;
  return { kind: kind as VaultErrorKind, message };
}

type VaultCommand = "get_token" | "set_token" | "delete_token" | "list_accounts";

function vaultCall<C extends VaultCommand>(cmd: C, args: CommandArgs<C>): Promise<CommandAnswer<C>> {
  return invoke<VaultCommand>(cmd, args).catch((rejection: unknown) => Promise.reject(readVaultError(rejection)));
}

/**
 * What the last start-up load found about the keychain as a whole: null when it answered, else
 * "locked" or "no_service", so the shell can say why no provider shows as configured.
 */
export type KeychainFault = Extract<VaultErrorKind, "locked" | "no_service"> | null;

export const useKeychainFault = create<{ fault: KeychainFault }>(() => ({ fault: null }));

function keychainFault(errors: readonly (VaultError | null)[]): KeychainFault {
  if (errors.some((error) => error?.kind === "locked")) return "locked";
  if (errors.some((error) => error?.kind === "no_service")) return "no_service";
  return null;
}

/**
 * Asks the keychain for all five tokens at once. A provider whose lookup fails (no entry,
 * locked keychain, anything) counts as not configured, so this never rejects; a locked or
 * missing keychain is kept in `useKeychainFault`.
 */
export async function loadTokens(): Promise<TokenMap> {
  const answers = await Promise.all(
    PROVIDER_IDS.map((service) =>
      vaultCall("get_token", { service }).then(
        (token) => ({ token: typeof token === "string" ? token : "", error: null }),
        (error: VaultError) => ({ token: "", error }),
      ),
    ),
  );
  useKeychainFault.setState({ fault: keychainFault(answers.map((answer) => answer.error)) });
  return Object.fromEntries(PROVIDER_IDS.map((id, i) => [id, answers[i].token])) as TokenMap;
}

/** The vault's arguments for an account: none for the first, the item older versions wrote. */
const accountArgs = (account: string) => (account === FIRST_ACCOUNT ? {} : { account });

/**
 * The tokens of every account but the first (which `loadTokens` reads), by provider and account
 * id. Never rejects: a provider the keychain cannot list, or an account it cannot read, is left
 * out, as `loadTokens` counts a failed read as no token.
 */
export async function loadAccountTokens(): Promise<Record<ProviderId, Record<string, string>>> {
  const perProvider = await Promise.all(
    PROVIDER_IDS.map(async (service) => {
      const listed = await vaultCall("list_accounts", { service }).catch(() => []);
      const others = listed.map(({ account }) => account).filter((account) => account !== FIRST_ACCOUNT);
      const read = await Promise.all(
        others.map((account) =>
          vaultCall("get_token", { service, account }).then(
            (token): [string, string][] => (token === "" ? [] : [[account, token]]),
            (): [string, string][] => [],
          ),
        ),
      );
      return Object.fromEntries(read.flat());
    }),
  );
  return Object.fromEntries(PROVIDER_IDS.map((id, i) => [id, perProvider[i]])) as Record<ProviderId, Record<string, string>>;
}

/** Stores an account's token (the first account's without one); rejects with a VaultError. */
export function saveToken(provider: ProviderId, token: string, account = FIRST_ACCOUNT): Promise<void> {
  return vaultCall("set_token", { service: provider, token, ...accountArgs(account) }).then(() => {
    // A keychain that takes a token is open again.
    useKeychainFault.setState({ fault: null });
  });
}

/** Removes an account's token; one that was not there counts as removed. Rejects with a VaultError. */
export function deleteToken(provider: ProviderId, account = FIRST_ACCOUNT): Promise<void> {
  return vaultCall("delete_token", { service: provider, ...accountArgs(account) }).then(
    () => undefined,
    (error: VaultError) => (error.kind === "no_entry" ? undefined : Promise.reject(error)),
  );
}
