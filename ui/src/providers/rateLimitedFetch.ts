import { documentBackoff, forgetBackoff, limitKey, originKey, type BackoffTable } from "./backoff";
import { bodyText, isRateLimited, signalledWaitMs, withBody, type HttpResponse, type RequestOptions, type Transport } from "./httpAnswer";
import { withEtags } from "./etag";
import { GITHUB_API, RESEND_API } from "./origins";

export { originKey } from "./backoff";
export { isRateLimited, retryAfterMs, signalledWaitMs, type HttpResponse, type RequestOptions, type Transport } from "./httpAnswer";


/**
 * Told of every final answer (after any limit wait), e.g. to notice a refused token; not of the
 * limit answered to a request that never left.
 */
export type AnswerListener = (url: string, options: RequestOptions, response: HttpResponse) => void;
/** Told of each request that got no answer at all (not a cancelled one). */
export type TransportErrorListener = (url: string, error: unknown) => void;

/** Waits after a 429 without a usable Retry-After, climbing one rung per episode. */
export const BACKOFF_LADDER_MS = [60_000, 120_000, 240_000, 480_000] as const;
const TOP_RUNG = BACKOFF_LADDER_MS.length - 1;

/** What a request given up during one of the limiter's waits rejects with; it reads as cancelled. */
const cancelledRequest = () => new DOMException("Request cancelled", "AbortError");

/**
 * Waits `ms`, or rejects at once when the signal gives the request up: a request nobody waits
 * for any more must neither sit out a back-off of minutes nor leave once it has run out.
 */
function sleep(ms: number, signal?: AbortSignal): Promise<void> {
  return new Promise((resolve, reject) => {
    if (signal?.aborted) return reject(cancelledRequest());
    const abandon = () => {
      clearTimeout(timer);
      reject(cancelledRequest());
    };
    const timer = setTimeout(() => {
      signal?.removeEventListener("abort", abandon);
      resolve();
    }, ms);
    signal?.addEventListener("abort", abandon, { once: true });
  });
}

/**
 * The longest a single limit holds an origin back: the hourly budgets' reset, however much longer
 * a provider asks for. Within it the back-off ends when the provider said, so every request of the
 * origin names the same reset time that the first limit answer gave.
 */
const LONGEST_LIMIT_MS = 3_600_000;

/** The longest a health probe sits out a back-off before it leaves. */
const LONGEST_PROBE_WAIT_MS = BACKOFF_LADDER_MS[TOP_RUNG];

/**
 * The longest limit wait a request sits through before it leaves. A longer one is not slept
 * inside the request: the caller is told of the limit at once and can say when it ends.
 */
const LONGEST_HELD_MS = 5_000;

/**
 * What a request to an origin in a long back-off is answered, without leaving: the limit, with
 * the time still to wait as its Retry-After, so callers read it as they read the provider's own.
 */
function heldAnswer(waitMs: number): HttpResponse {
  const retryAfter = String(Math.ceil(waitMs / 1000));
  return {
    status: 429,
    ok: false,
    statusText: "Too Many Requests",
    headers: { get: (name) => (name.toLowerCase() === "retry-after" ? retryAfter : null) },
    text: async () => "",
    json: async () => JSON.parse(""),
  };
}

/**
 * What a request does while its origin is in a back-off longer than `LONGEST_HELD_MS`: provider
 * requests are answered the limit at once; health probes wait, within their own time limit, since
 * an answer nobody sent would give them a time the endpoint never took.
 */
type WhileHeld = "answer" | "wait";

/** The credential a request carries, whatever the case of its header's name. */
function credentialOf(headers: Record<string, string> | undefined): string | undefined {
  if (!headers) return undefined;
  const name = Object.keys(headers).find((candidate) => candidate.toLowerCase() === "authorization");
  return name === undefined ? undefined : headers[name];
}

/**
 * Builds a rate-limited fetch over a transport that is loaded once, on first use. Concurrent first
 * callers share the one loading attempt; when it fails, `fallback` serves every request for the
 * rest of the document's life. `pacing` spaces the requests of one token to an origin key at least
 * that many ms apart, for providers whose limit is per second. `backoff` is the table of limits it
 * keeps, by origin and token (`limitKey`).
 */
export function createRateLimitedFetch(
  loadTransport: () => Promise<Transport>,
  fallback: Transport,
  pacing: Record<string, number> = {},
  backoff: BackoffTable = new Map(),
) {
  const listeners = new Set<AnswerListener>();
  const failureListeners = new Set<TransportErrorListener>();
  const nextSlot = new Map<string, number>();
  let loading: Promise<Transport> | null = null;

  const transport = (): Promise<Transport> => {
    loading ??= loadTransport().catch(() => fallback);
    return loading;
  };

  /** Milliseconds the origin's back-off still runs; zero or less once it has run out. */
  const heldFor = (key: string) => (backoff.get(key)?.until ?? 0) - Date.now();

  /** Starts (or lengthens) the origin's back-off after a limit answer; answers its wait. */
  const recordLimit = (key: string, signalled: number | null): number => {
    const rung = backoff.get(key)?.backoffIndex ?? 0;
    const wait = Math.min(signalled ?? BACKOFF_LADDER_MS[rung], LONGEST_LIMIT_MS);
    backoff.set(key, { until: Date.now() + wait, backoffIndex: Math.min(rung + 1, TOP_RUNG) });
    return wait;
  };

  const waitForSlot = async (key: string, gap: number | undefined, signal?: AbortSignal) => {
    if (!gap) return;
    const at = Math.max(Date.now(), nextSlot.get(key) ?? 0);
    nextSlot.set(key, at + gap);
    if (at > Date.now()) await sleep(at - Date.now(), signal);
  };

  const settle = (key: string, url: string, options: RequestOptions, response: HttpResponse) => {
    if (response.ok) backoff.delete(key);
    for (const listener of listeners) listener(url, options, response);
    return response;
  };

  const limited = (sender: () => Promise<Transport>, whileHeld: WhileHeld) =>
    async function rateLimitedFetch(url: string, options: RequestOptions = {}): Promise<HttpResponse> {
      const key = limitKey(url, credentialOf(options.headers));
      const gap = pacing[originKey(url)];
      const signal = options.signal;
      if (signal?.aborted) throw cancelledRequest();
      const held = heldFor(key);
      if (held > LONGEST_HELD_MS && whileHeld === "answer") return heldAnswer(held);
      if (held > 0) await sleep(Math.min(held, LONGEST_PROBE_WAIT_MS), signal);
      const transportOf = await sender();
      const send = async (url: string, options: RequestOptions) => {
        if (signal?.aborted) throw cancelledRequest();
        try {
          return await transportOf(url, options);
        } catch (error) {
          if (!options.signal?.aborted) for (const listener of failureListeners) listener(url, error);
          throw error;
        }
      };
      await waitForSlot(key, gap, signal);
      const first = await send(url, options);
      if (!isRateLimited(first)) return settle(key, url, options, first);

      // The body is read here for its reset time, and again by the caller for its message.
      const limit = withBody(first, await bodyText(first));
      const wait = recordLimit(key, await signalledWaitMs(limit, Date.now()));
      if (wait > LONGEST_HELD_MS) return settle(key, url, options, limit);
      if (wait > 0) await sleep(wait, signal);

      await waitForSlot(key, gap, signal);
      return settle(key, url, options, await send(url, options));
    };

  return Object.assign(limited(transport, "answer"), {
    /** Another transport (the health probes') behind the same back-off. */
    through: (other: Transport) => limited(async () => other, "wait"),
    /** Lets requests to the URL's origin leave at once again (see `forgetBackoff`). */
    forgetBackoff: (url: string) => forgetBackoff(url, backoff),
    onAnswer(listener: AnswerListener): () => void {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    onTransportError(listener: TransportErrorListener): () => void {
      failureListeners.add(listener);
      return () => void failureListeners.delete(listener);
    },
  });
}

/** The providers that document ETags: their reads are conditional (`etag.ts`). */
const ETAG_ORIGINS = [GITHUB_API];

// The proxy fetch is its own module so the document loads it only when the first request leaves.
const loadProxyFetch = async (): Promise<Transport> => withEtags((await import("../bridge/proxyFetch")).proxyFetch, ETAG_ORIGINS);

/** One provider allows two requests a second per key; each token's requests leave at least 500 ms apart. */
const PACING = { [originKey(RESEND_API)]: 500 };

/** The one rate-limited fetch of the document; the web view's own fetch stands in when the proxy cannot load. */
export const rateLimitedFetch = createRateLimitedFetch(loadProxyFetch, (url, options) => fetch(url, options), PACING, documentBackoff);
