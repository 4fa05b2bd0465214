import type { NotificationFields } from "../core/appStore";
import { PROVIDER_BY_ID, PROVIDER_IDS, isProviderId, type ProviderId } from "../core/providers";
import { originKey, type AnswerListener, type TransportErrorListener } from "../providers/rateLimitedFetch";
import type { AlertBook } from "./alertBook";
import type { AlertNotice } from "./alertState";
import { isProbeFailure, isProbeRequest } from "./probeTraffic";

/**
 * A provider's own health, judged from the answers of its API to the document's requests: a
 * server error or no answer at all is a failed check, a good answer a passed one. Health probes
 * are not the provider's API, even on its origin; they tell of the user's endpoint and are left
 * out. The alert book decides when a check is worth telling.
 *
 * A provider's requests go to many endpoints at once, and one of them can fail on every poll
 * while the others answer. The good answers of the others say nothing of that failure: the
 * alert stays raised until every failing endpoint answered well again, or has not been asked for
 * in a while (then nothing shows the failure still lasts).
 */

const PREFIX = "provider:";

/** How long a failing endpoint that is no longer asked for keeps its provider's alert up. */
export const FAILURE_FORGOTTEN_AFTER_MS = 10 * 60_000;

export const providerAlertKey = (provider: ProviderId) => `${PREFIX}${provider}`;

export function providerOfAlertKey(key: string): ProviderId | null {
  const rest = key.startsWith(PREFIX) ? key.slice(PREFIX.length) : "";
  return isProviderId(rest) ? rest : null;
}

export function providerNotice(provider: ProviderId, notice: AlertNotice, cause: string): NotificationFields | null {
  if (notice === null) return null;
  const label = PROVIDER_BY_ID[provider].label;
  const about = { service: provider, cause: providerAlertKey(provider), target: `console:${provider}` };
  if (notice === "recover") return { ...about, severity: "success", title: `${label} vuelve a estar operativo`, body: "" };
  return { ...about, severity: "error", title: `${label} no responde`, body: `Sus consultas fallan: ${cause}.` };
}

/** The endpoint of a request: its origin and path, whatever its query asks for. */
function endpointOf(url: string): string {
  try {
    const parsed = new URL(url);
    return `${parsed.origin}${parsed.pathname}`;
  } catch {
    return url;
  }
}

/** Each provider's endpoints that failed and have not answered well since, with the time of their last failure. */
export class FailingEndpoints {
  private readonly failing = new Map<ProviderId, Map<string, number>>();

  failed(provider: ProviderId, endpoint: string, now: number): void {
    const endpoints = this.failing.get(provider) ?? new Map<string, number>();
    endpoints.set(endpoint, now);
    this.failing.set(provider, endpoints);
  }

  /** True when the provider has no failure left that lasts: this answer may count as a recovery. */
  answered(provider: ProviderId, endpoint: string, now: number): boolean {
    const endpoints = this.failing.get(provider);
    if (!endpoints) return true;
    endpoints.delete(endpoint);
    for (const [other, at] of endpoints) if (now - at >= FAILURE_FORGOTTEN_AFTER_MS) endpoints.delete(other);
    return endpoints.size === 0;
  }
}

export interface ProviderAlertDeps {
  origins: Record<ProviderId, string>;
  book: AlertBook;
  notify(fields: NotificationFields): void;
  /** While true (offline), a request without an answer says nothing about the provider. */
  paused(): boolean;
  now?: () => number;
}

export function providerAlertListeners(deps: ProviderAlertDeps): { answer: AnswerListener; failure: TransportErrorListener } {
  const byOrigin = new Map(PROVIDER_IDS.map((id) => [originKey(deps.origins[id]), id]));
  const now = deps.now ?? Date.now;
  const failing = new FailingEndpoints();
  const check = (provider: ProviderId, ok: boolean, at: number, cause: string) => {
    const record = providerNotice(provider, deps.book.check(providerAlertKey(provider), ok, at), cause);
    if (record) deps.notify(record);
  };
  const failed = (url: string, cause: string) => {
    const provider = byOrigin.get(originKey(url));
    if (!provider) return;
    const at = now();
    failing.failed(provider, endpointOf(url), at);
    check(provider, false, at, cause);
  };
  const answered = (url: string) => {
    const provider = byOrigin.get(originKey(url));
    if (!provider) return;
    const at = now();
    if (failing.answered(provider, endpointOf(url), at)) check(provider, true, at, "");
  };
  return {
    answer: (url, options, response) => {
      if (isProbeRequest(options)) return;
      if (response.ok) answered(url);
      else if (response.status >= 500) failed(url, `error ${response.status}`);
    },
    failure: (url, error) => {
      if (!isProbeFailure(error) && !deps.paused()) failed(url, "sin respuesta");
    },
  };
}
