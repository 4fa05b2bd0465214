import type { RequestOptions } from "../providers/rateLimitedFetch";

/**
 * Health probes share the provider requests' fetch for its back-off, and so reach every listener
 * of its answers and failures. A probe tells of the user's own endpoint, even one on a provider's
 * origin: it feeds the node it checks and nothing that judges a provider, its token or the
 * network. The probe transport marks its requests (the fetch hands listeners the very options it
 * was given) and the failures it raises; the listeners leave marked ones out.
 */

const probeRequests = new WeakSet<RequestOptions>();

/** A probe's request options, marked as a probe's. */
export function probeRequest(options: RequestOptions): RequestOptions {
  probeRequests.add(options);
  return options;
}

/** A probe that got no answer; `cause` is what the transport failed with. */
export class ProbeUnanswered extends Error {
  constructor(
    readonly url: string,
    cause: unknown,
  ) {
    super(`Probe of ${url} got no answer`, { cause });
    this.name = "ProbeUnanswered";
  }
}

export const isProbeRequest = (options: RequestOptions): boolean => probeRequests.has(options);
export const isProbeFailure = (error: unknown): boolean => error instanceof ProbeUnanswered;
