import type { ProbeResult } from "../healthChecker";
import type { ContentAssertion } from "../model";

export type Probe = (url: string, headers: Record<string, string>, assert?: ContentAssertion) => Promise<ProbeResult>;

/**
 * One probe per endpoint at a time, whichever workflows ask: a pass that finds its endpoint
 * under way with the same headers and assertion shares that probe's result, one with others
 * (another token, another assertion) waits for it to end and then sends its own. Each probe
 * times itself from its own send, so the wait never counts as latency.
 */
export function shareProbes(probe: Probe): Probe {
  const inFlight = new Map<string, { headers: string; result: Promise<ProbeResult> }>();
  return (url, headers, assert) => {
    const key = JSON.stringify([headers, assert ?? null]);
    const under = inFlight.get(url);
    if (under?.headers === key) return under.result;
    const send = () => probe(url, headers, assert);
    const result = under ? under.result.then(send, send) : send();
    const entry = { headers: key, result };
    inFlight.set(url, entry);
    const forget = () => {
      if (inFlight.get(url) === entry) inFlight.delete(url);
    };
    result.then(forget, forget);
    return result;
  };
}
