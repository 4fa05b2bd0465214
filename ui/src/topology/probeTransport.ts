import { probeRequest, ProbeUnanswered } from "../alerting/probeTraffic";
import type { RequestOptions } from "../providers/rateLimitedFetch";
import { rateLimitedFetch, type HttpResponse, type Transport } from "../providers/rateLimitedFetch";
import type { CheckResult } from "./checks/verdict";
import type { ProbeSend } from "./healthChecker";
import type { ContentAssertion } from "./model";

/** What a probe's answer tells beside its status: the certificate, a TLS error, the content verdict. */
export type ProbeFacts = Pick<CheckResult, "tls" | "tlsError" | "assertion">;

/**
 * A probe's answer is its status and those facts: the body never reaches the document (the host
 * judges an assertion itself), the headers are never sent back.
 */
function answerOf(status: number, ok: boolean, facts: ProbeFacts): HttpResponse & { facts: ProbeFacts } {
  return {
    status,
    ok,
    statusText: "",
    headers: { get: () => null },
    text: async () => "",
    json: async () => null,
    facts,
  };
}

// The assertion of each probe, by its request options: the shared fetch hands the transport the
// very options it was given, and knows nothing of assertions.
const assertions = new WeakMap<RequestOptions, ContentAssertion>();

// The host's probe reaches any http(s) endpoint, where its fetch admits only the provider
// origins; it keeps credentials to those origins. Loaded with the bridge's fetch, on first use.
// Its failures go out marked as a probe's, as its requests do, so only the probed node hears of them.
const probeThroughHost: Transport = async (url, options = {}) => {
  try {
    const { probe } = await import("../bridge/proxyFetch");
    const assert = assertions.get(options);
    const answer = await probe(url, { headers: options.headers, signal: options.signal, ...(assert ? { assert } : {}) });
    const { tls, tlsError, assertion } = answer;
    return answerOf(answer.status, answer.ok, { ...(tls ? { tls } : {}), ...(tlsError ? { tlsError } : {}), ...(assertion ? { assertion } : {}) });
  } catch (error) {
    throw new ProbeUnanswered(url, error);
  }
};

const limitedProbe = rateLimitedFetch.through(probeThroughHost);

/** Health probes share the provider requests' back-off, so a 429 episode holds both. */
export const sendProbe: ProbeSend = (url, { headers, signal, assert }) => {
  const options = probeRequest({ headers, signal });
  if (assert) assertions.set(options, assert);
  return limitedProbe(url, options);
};
