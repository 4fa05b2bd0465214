import { RESEND_API } from "./origins";

/** What callers hand to the transport, untouched by the rate limiter. */
export interface RequestOptions {
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  signal?: AbortSignal;
}

/** The part of a fetch response that the provider clients rely on. */
export interface HttpResponse {
  readonly status: number;
  readonly ok: boolean;
  readonly statusText: string;
  readonly headers: { get(name: string): string | null };
  text(): Promise<string>;
  json(): Promise<unknown>;
}

export type Transport = (url: string, options?: RequestOptions) => Promise<HttpResponse>;

/** Told of every final answer (after any limit wait), e.g. to notice a refused token. */
export type AnswerListener = (url: string, options: RequestOptions, response: HttpResponse) => void;
/** Told of each request that got no answer at all (not a cancelled one). */
export type TransportErrorListener = (url: string, error: unknown) => void;

/** Waits after a 429 without a usable Retry-After, climbing one rung per episode. */
export const BACKOFF_LADDER_MS = [60_000, 120_000, 240_000, 480_000] as const;
const TOP_RUNG = BACKOFF_LADDER_MS.length - 1;

interface BackoffEntry {
  readonly until: number;
  readonly backoffIndex: number;
}

/**
 * Every request to one API host shares one key, whatever its path; a port other than the
 * scheme's default makes a separate host. Text that is no absolute URL is its own key.
 */
export function originKey(url: string): string {
  try {
    const parsed = new URL(url);
    return `${parsed.protocol}//${parsed.host}`;
  } catch {
    return url;
  }
}

/** Whole seconds of a Retry-After header in ms, or null for a missing or unreadable value (e.g. the date form). */
export function retryAfterMs(header: string | null): number | null {
  if (!header) return null;
  const seconds = Number.parseInt(header, 10);
  return Number.isNaN(seconds) ? null : seconds * 1000;
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Whether an answer is a rate limit. Besides 429, one provider answers its limits with 403 and
 * tells them apart from a refused permission by its limit headers: none left, or a wait to keep.
 */
export function isRateLimited(response: HttpResponse): boolean {
  if (response.status === 429) return true;
  if (response.status !== 403) return false;
  const remaining = response.headers.get("x-ratelimit-remaining");
  return remaining === "0" || (remaining !== null && response.headers.get("retry-after") !== null);
}

const headerSeconds = (header: string | null): number | null => {
  const seconds = header === null ? Number.NaN : Number(header);
  return Number.isFinite(seconds) ? seconds : null;
};

/** A window reset in ms from now; its unit is told two ways, so small numbers are seconds from now, large ones epoch seconds. */
function windowResetMs(header: string | null, now: number): number | null {
  const seconds = headerSeconds(header);
  if (seconds === null) return null;
  return seconds < 1e9 ? seconds * 1000 : seconds * 1000 - now;
}

/** An hourly budget's reset, always in epoch seconds, in ms from now. */
function budgetResetMs(header: string | null, now: number): number | null {
  const seconds = headerSeconds(header);
  return seconds === null ? null : seconds * 1000 - now;
}

/** The epoch ms that a limit body names (`error.limit.resetMs`), in ms from now. */
async function resetInBodyMs(response: HttpResponse, now: number): Promise<number | null> {
  try {
    const doc = JSON.parse(await response.text()) as { error?: { limit?: { resetMs?: unknown } } };
    const resetMs = doc?.error?.limit?.resetMs;
    return typeof resetMs === "number" ? resetMs - now : null;
  } catch {
    return null;
  }
}

/**
 * The wait a limit answer asks for, in the order the providers document their signals: a reset time
 * in the body, Retry-After, the reset of an exhausted hourly budget, then the reset of the window.
 * Null when the answer names none.
 */
export async function signalledWaitMs(response: HttpResponse, now: number): Promise<number | null> {
  const headers = response.headers;
  return (
    (await resetInBodyMs(response, now)) ??
    retryAfterMs(headers.get("Retry-After")) ??
    (headers.get("x-ratelimit-remaining") === "0" ? budgetResetMs(headers.get("x-ratelimit-reset"), now) : null) ??
    windowResetMs(headers.get("RateLimit-Reset"), now)
  );
}

/** The longest a single limit holds requests back, however long the provider asks for. */
const LONGEST_WAIT_MS = BACKOFF_LADDER_MS[TOP_RUNG];

/**
 * Builds a rate-limited fetch over a transport that is loaded once, on first use. Concurrent first
 * callers share the one loading attempt; when it fails, `fallback` serves every request for the
 * rest of the document's life. `pacing` spaces the requests to an origin key at least that many ms
 * apart, for providers whose limit is per second.
 */
export function createRateLimitedFetch(loadTransport: () => Promise<Transport>, fallback: Transport, pacing: Record<string, number> = {}) {
  const backoff = new Map<string, BackoffEntry>();
  const listeners = new Set<AnswerListener>();
  const failureListeners = new Set<TransportErrorListener>();
  const nextSlot = new Map<string, number>();
  let loading: Promise<Transport> | null = null;

  const transport = (): Promise<Transport> => {
    loading ??= loadTransport().catch(() => fallback);
    return loading;
  };

  const waitOutBackoff = async (key: string) => {
    const entry = backoff.get(key);
    if (entry && Date.now() < entry.until) await sleep(entry.until - Date.now());
  };

  const waitForSlot = async (key: string) => {
    const gap = pacing[key];
    if (!gap) return;
    const at = Math.max(Date.now(), nextSlot.get(key) ?? 0);
    nextSlot.set(key, at + gap);
    if (at > Date.now()) await sleep(at - Date.now());
  };

  const settle = (key: string, url: string, options: RequestOptions, response: HttpResponse) => {
    if (response.ok) backoff.delete(key);
    for (const listener of listeners) listener(url, options, response);
    return response;
  };

  const limited = (sender: () => Promise<Transport>) =>
    async function rateLimitedFetch(url: string, options: RequestOptions = {}): Promise<HttpResponse> {
      const key = originKey(url);
      await waitOutBackoff(key);
      const transportOf = await sender();
      const send = async (url: string, options: RequestOptions) => {
        try {
          return await transportOf(url, options);
        } catch (error) {
          if (!options.signal?.aborted) for (const listener of failureListeners) listener(url, error);
          throw error;
        }
      };
      await waitForSlot(key);
      const first = await send(url, options);
      if (!isRateLimited(first)) return settle(key, url, options, first);

      const current = backoff.get(key);
      const rung = current?.backoffIndex ?? 0;
      const signalled = await signalledWaitMs(first, Date.now());
      const wait = Math.min(signalled ?? BACKOFF_LADDER_MS[rung], LONGEST_WAIT_MS);
      backoff.set(key, { until: Date.now() + wait, backoffIndex: Math.min(rung + 1, TOP_RUNG) });
      if (wait > 0) await sleep(wait);

      await waitForSlot(key);
      return settle(key, url, options, await send(url, options));
    };

  return Object.assign(limited(transport), {
    /** Another transport (the health probes') behind the same per-origin back-off. */
    through: (other: Transport) => limited(async () => other),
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

// The proxy fetch is its own module so the document loads it only when the first request leaves.
const loadProxyFetch = async (): Promise<Transport> => (await import("../bridge/proxyFetch")).proxyFetch;

/** One provider allows two requests a second per key; its requests leave at least 500 ms apart. */
const PACING = { [originKey(RESEND_API)]: 500 };

/** The one rate-limited fetch of the document; the web view's own fetch stands in when the proxy cannot load. */
export const rateLimitedFetch = createRateLimitedFetch(loadProxyFetch, (url, options) => fetch(url, options), PACING);
