import type { NotificationFields } from "../core/appStore";
import { PROVIDER_BY_ID, PROVIDER_IDS, isProviderId, type ProviderId } from "../core/providers";
import { originKey, type AnswerListener, type TransportErrorListener } from "../providers/rateLimitedFetch";
import type { AlertBook } from "./alertBook";
import type { AlertNotice } from "./alertState";

/**
 * A provider's own health, judged from the answers to the document's requests: a server error
 * or no answer at all is a failed check, a good answer a passed one. The alert book decides
 * when that is worth telling.
 */

const PREFIX = "provider:";

export const providerAlertKey = (provider: ProviderId) => `${PREFIX}${provider}`;

export function providerOfAlertKey(key: string): ProviderId | null {
  const rest = key.startsWith(PREFIX) ? key.slice(PREFIX.length) : "";
  return isProviderId(rest) ? rest : null;
}

export function providerNotice(provider: ProviderId, notice: AlertNotice, cause: string): NotificationFields | null {
  if (notice === null) return null;
  const label = PROVIDER_BY_ID[provider].label;
  const target = `console:${provider}`;
  if (notice === "recover") return { service: provider, severity: "success", title: `${label} vuelve a estar operativo`, body: "", target };
  return { service: provider, severity: "error", title: `${label} no responde`, body: `Sus consultas fallan: ${cause}.`, target };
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
  const check = (url: string, ok: boolean, cause: string) => {
    const provider = byOrigin.get(originKey(url));
    if (!provider) return;
    const record = providerNotice(provider, deps.book.check(providerAlertKey(provider), ok, now()), cause);
    if (record) deps.notify(record);
  };
  return {
    answer: (url, _options, response) => {
      if (response.ok) check(url, true, "");
      else if (response.status >= 500) check(url, false, `error ${response.status}`);
    },
    failure: (url) => {
      if (!deps.paused()) check(url, false, "sin respuesta");
    },
  };
}
