import { create } from "zustand";
import type { NotificationFields, TokenMap } from "../core/appStore";
import { mapOfProviders, PROVIDER_BY_ID, PROVIDER_IDS, type ProviderId } from "../core/providers";
import { settingsTarget } from "./desktopNotify";
import { isProbeRequest } from "./probeTraffic";
import { PROVIDER_APIS } from "../providers/origins";
import { isRateLimited, originKey, type AnswerListener, type HttpResponse, type RequestOptions } from "../providers/rateLimitedFetch";

/**
 * A provider that refuses its token (401, or a 403 that is no rate limit) needs the user, not a
 * retry: it is flagged until one of its answers to the same token is good again or the token
 * changes, and each such episode makes one record.
 */

export const isTokenRefusal = (response: HttpResponse) =>
  (response.status === 401 || response.status === 403) && !isRateLimited(response);

export function attentionRecord(provider: ProviderId, status: number): NotificationFields {
  const label = PROVIDER_BY_ID[provider].label;
  return {
    service: provider,
    severity: "warning",
    title: `${label}: token needs attention`,
    body: `${label} respondió ${status} a sus consultas. Revisa su token en Ajustes.`,
    target: settingsTarget(provider),
  };
}

export interface TokenAttentionState {
  attention: Record<ProviderId, boolean>;
  clear(provider: ProviderId): void;
}

export const useTokenAttention = create<TokenAttentionState>()((set) => ({
  attention: mapOfProviders(false),
  clear: (provider) => set((state) => ({ attention: { ...state.attention, [provider]: false } })),
}));

/** Whether the request carried this token; an answer to a draft token under test says nothing of the stored one. */
const carries = (options: RequestOptions, token: string) =>
  token !== "" && Object.values(options.headers ?? {}).some((value) => value.includes(token));

export interface AttentionDeps {
  origins: Record<ProviderId, string>;
  tokens(): TokenMap;
  notify(fields: NotificationFields): void;
  store?: typeof useTokenAttention;
}

/** The listener to hang on the provider requests' fetch. */
export function tokenAnswerListener(deps: AttentionDeps): AnswerListener {
  const store = deps.store ?? useTokenAttention;
  const byOrigin = new Map(PROVIDER_IDS.map((id) => [originKey(deps.origins[id]), id]));
  return (url, options, response) => {
    const provider = byOrigin.get(originKey(url));
    // A probe's refusal is the probed endpoint's answer, whatever the token it carried.
    if (!provider || isProbeRequest(options) || !carries(options, deps.tokens()[provider])) return;
    const flagged = store.getState().attention[provider];
    if (isTokenRefusal(response) && !flagged) {
      store.setState((state) => ({ attention: { ...state.attention, [provider]: true } }));
      deps.notify(attentionRecord(provider, response.status));
    } else if (response.ok && flagged) {
      store.getState().clear(provider);
    }
  };
}

interface AppStoreLike {
  getState(): { tokens: TokenMap; addNotification(fields: NotificationFields): void };
  subscribe(listener: (state: { tokens: TokenMap }, previous: { tokens: TokenMap }) => void): () => void;
}

/** Watches every provider answer for refused tokens; a changed token starts afresh. */
export function watchTokenAttention(
  fetcher: { onAnswer(listener: AnswerListener): () => void },
  app: AppStoreLike,
  store = useTokenAttention,
): () => void {
  const stopAnswers = fetcher.onAnswer(
    tokenAnswerListener({
      origins: PROVIDER_APIS,
      tokens: () => app.getState().tokens,
      notify: (fields) => app.getState().addNotification(fields),
      store,
    }),
  );
  const stopTokens = app.subscribe((state, previous) => {
    for (const id of PROVIDER_IDS) if (state.tokens[id] !== previous.tokens[id]) store.getState().clear(id);
  });
  return () => {
    stopAnswers();
    stopTokens();
  };
}
