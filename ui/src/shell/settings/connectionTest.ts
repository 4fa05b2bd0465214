import type { ServiceStatus } from "../../core/appStore";
import type { ProviderId } from "../../core/providers";
import { readVaultError, type VaultError } from "../../core/tokens";
import { withTimeLimit } from "../../core/timeLimit";
import type { HttpResponse, RequestOptions } from "../../providers/rateLimitedFetch";
import type { ProviderSetting } from "./providerSettings";

export type Fetch = (url: string, options?: RequestOptions) => Promise<HttpResponse>;

/** What a connection test may change outside its card. */
export interface TestEffects {
  fetch: Fetch;
  /** Rejects with a VaultError. */
  saveToken(provider: ProviderId, token: string): Promise<void>;
  setToken(provider: ProviderId, token: string): void;
  setServiceStatus(provider: ProviderId, status: ServiceStatus): void;
  setGithubUser(login: string | null): void;
}

/**
 * "unsaved": the provider accepted the token but the keychain refused it; the store keeps its
 * token and the provider's status, and the typed token stays in the field to try again.
 */
export type TestOutcome =
  | { state: "ok" }
  | { state: "error"; message: string }
  | { state: "unsaved"; error: VaultError };

export const OFFLINE_MESSAGE = "Sin conexión o token inválido";

function present(value: unknown): boolean {
  return value !== undefined && value !== null && value !== "";
}

/** Providers sometimes answer with an object where a text is expected; keep it readable. */
function asText(value: unknown): string {
  if (typeof value === "string") return value;
  const inner = (value as { message?: unknown } | null)?.message;
  if (typeof inner === "string" && inner !== "") return inner;
  try {
    return JSON.stringify(value);
  } catch {
    return String(value);
  }
}

/** The text shown for a refused token: the body's `message`, else `error`, else the status. */
export async function failureMessage(response: HttpResponse): Promise<string> {
  let body: unknown = {};
  try {
    body = await response.json();
  } catch {
    // An empty or unreadable body says nothing beyond the status.
  }
  const fields = (typeof body === "object" && body !== null ? body : {}) as { message?: unknown; error?: unknown };
  if (present(fields.message)) return asText(fields.message);
  if (present(fields.error)) return asText(fields.error);
  return `HTTP ${response.status}`;
}

/**
 * Sends the token exactly as typed (a trailing space is part of it) and stores it only once the
 * provider has accepted it, so every stored token has worked at least once.
 * `onAccepted` lets the card show "ok" and its saving state while the keychain is written.
 */
export async function runConnectionTest(
  row: ProviderSetting,
  input: string,
  effects: TestEffects,
  onAccepted: () => void = () => {},
): Promise<TestOutcome> {
  let response: HttpResponse;
  try {
    const { url, options } = row.testRequest(input);
    response = await effects.fetch(url, options);
  } catch {
    return offline(row, effects);
  }
  if (!response.ok) {
    const message = await failureMessage(response);
    effects.setServiceStatus(row.key, "error");
    return { state: "error", message };
  }
  onAccepted();
  try {
    await effects.saveToken(row.key, input);
  } catch (error) {
    return { state: "unsaved", error: readVaultError(error) };
  }
  try {
    effects.setToken(row.key, input);
    effects.setServiceStatus(row.key, "ok");
    await row.onTestSuccess?.(response, effects.setGithubUser);
    return { state: "ok" };
  } catch {
    return offline(row, effects);
  }
}

function offline(row: ProviderSetting, effects: TestEffects): TestOutcome {
  effects.setServiceStatus(row.key, "error");
  return { state: "error", message: OFFLINE_MESSAGE };
}

export type HealthResult = "idle" | "ok" | "error";

/** How long one probe of the global test may take, back-off waits included, before it counts as failed. */
export const HEALTH_PROBE_TIMEOUT_MS = 15_000;

/**
 * Tries every stored token, one provider after another. The results only feed the footer:
 * tiles, cards and the store keep what the last card test said. A provider whose origin is in
 * back-off would hold the whole test for minutes, so each probe has a bounded wait.
 */
export async function runGlobalHealthTest(
  rows: readonly ProviderSetting[],
  tokens: Readonly<Record<ProviderId, string>>,
  fetch: Fetch,
  probeTimeoutMs = HEALTH_PROBE_TIMEOUT_MS,
): Promise<Partial<Record<ProviderId, HealthResult>>> {
  const results: Partial<Record<ProviderId, HealthResult>> = {};
  for (const row of rows) {
    const token = tokens[row.key];
    if (!token) {
      results[row.key] = "idle";
      continue;
    }
    try {
      const { url, options } = row.testRequest(token);
      const response = await withTimeLimit((signal) => fetch(url, { ...options, signal }), probeTimeoutMs);
      results[row.key] = response.ok ? "ok" : "error";
    } catch {
      results[row.key] = "error";
    }
  }
  return results;
}
