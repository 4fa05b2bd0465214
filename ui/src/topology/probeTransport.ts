import { probeRequest, ProbeUnanswered } from "../alerting/probeTraffic";
import { rateLimitedFetch, type HttpResponse, type Transport } from "../providers/rateLimitedFetch";
import type { ProbeSend } from "./healthChecker";

/** A probe's answer is only its status: the body is never read, the headers never sent back. */
function answerOf(status: number, ok: boolean): HttpResponse {
  return {
    status,
    ok,
    statusText: "",
    headers: { get: () => null },
    text: async () => "",
    json: async () => null,
  };
}

// The host's probe reaches any http(s) endpoint, where its fetch admits only the provider
// origins; it keeps credentials to those origins. Loaded with the bridge's fetch, on first use.
// Its failures go out marked as a probe's, as its requests do, so only the probed node hears of them.
const probeThroughHost: Transport = async (url, options = {}) => {
  try {
    const { probe } = await import("../bridge/proxyFetch");
    const { status, ok } = await probe(url, { headers: options.headers, signal: options.signal });
    return answerOf(status, ok);
  } catch (error) {
    throw new ProbeUnanswered(url, error);
  }
};

const limitedProbe = rateLimitedFetch.through(probeThroughHost);

/** Health probes share the provider requests' back-off, so a 429 episode holds both. */
export const sendProbe: ProbeSend = (url, { headers, signal }) => limitedProbe(url, probeRequest({ headers, signal }));
