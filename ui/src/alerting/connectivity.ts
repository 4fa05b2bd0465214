import { create } from "zustand";
import { watchNetwork } from "../bridge/notifications";
import { PROVIDER_IDS, type ProviderId } from "../core/providers";
import { originKey, type AnswerListener, type TransportErrorListener } from "../providers/rateLimitedFetch";
import { isProbeFailure, isProbeRequest } from "./probeTraffic";

/**
 * Offline is two witnesses agreeing: the desktop's network monitor says the network is gone, and
 * every provider request since the last answer failed without one. Either alone proves
 * nothing (a monitor can be wrong, one provider can be down), and the way back is immediate:
 * the monitor saying online or any provider answering.
 */

export interface ConnectivityFacts {
  /** The monitor's last word; null before it spoke (or without a host). */
  network: boolean | null;
  /** A provider request failed at the transport level and none answered since. */
  failingSinceAnswer: boolean;
}

export const INITIAL_FACTS: ConnectivityFacts = Object.freeze({ network: null, failingSinceAnswer: false });

export type ConnectivityEvent = { kind: "network"; online: boolean } | { kind: "answer" } | { kind: "failure" };

export function nextFacts(facts: ConnectivityFacts, event: ConnectivityEvent): ConnectivityFacts {
  if (event.kind === "network") return { ...facts, network: event.online };
  return { ...facts, failingSinceAnswer: event.kind === "failure" };
}

export const isOffline = (facts: ConnectivityFacts) => facts.network === false && facts.failingSinceAnswer;

interface ConnectivityState {
  facts: ConnectivityFacts;
  offline: boolean;
  apply(event: ConnectivityEvent): void;
}

export const useConnectivity = create<ConnectivityState>()((set) => ({
  facts: INITIAL_FACTS,
  offline: false,
  apply: (event) =>
    set((state) => {
      const facts = nextFacts(state.facts, event);
      return { facts, offline: isOffline(facts) };
    }),
}));

interface Watchable {
  onAnswer(listener: AnswerListener): () => void;
  onTransportError(listener: TransportErrorListener): () => void;
}

/**
 * Feeds the provider requests' outcomes to `store`; only requests to a provider's API count, not
 * the health probes that share their fetch (an endpoint of the user's may be down on its own).
 */
export function connectivityListeners(origins: Record<ProviderId, string>, store = useConnectivity) {
  const providerOrigins = new Set(PROVIDER_IDS.map((id) => originKey(origins[id])));
  const fromProvider = (url: string) => providerOrigins.has(originKey(url));
  const answer: AnswerListener = (url, options) => {
    if (fromProvider(url) && !isProbeRequest(options)) store.getState().apply({ kind: "answer" });
  };
  const failure: TransportErrorListener = (url, error) => {
    if (fromProvider(url) && !isProbeFailure(error)) store.getState().apply({ kind: "failure" });
  };
  return { answer, failure };
}

export function watchConnectivity(fetcher: Watchable, origins: Record<ProviderId, string>, store = useConnectivity): void {
  const { answer, failure } = connectivityListeners(origins, store);
  fetcher.onAnswer(answer);
  fetcher.onTransportError(failure);
  watchNetwork((online) => store.getState().apply({ kind: "network", online })).catch((error) =>
    console.warn("The network monitor is not watched", error),
  );
}
