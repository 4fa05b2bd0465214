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
 * Builds a rate-limited fetch over a transport that is loaded once, on first use. Concurrent first
 * callers share the one loading attempt; when it fails, `fallback` serves every request for the
 * rest of the document's life.
 */
export function createRateLimitedFetch(loadTransport: () => Promise<Transport>, fallback: Transport) {
  const backoff = new Map<string, BackoffEntry>();
  let loading: Promise<Transport> | null = null;

  const transport = (): Promise<Transport> => {
    loading ??= loadTransport().catch(() => fallback);
    return loading;
  };

  const waitOutBackoff = async (key: string) => {
    const entry = backoff.get(key);
    if (entry && Date.now() < entry.until) await sleep(entry.until - Date.now());
  };

  const forgetOnSuccess = (key: string, response: HttpResponse) => {
    if (response.ok) backoff.delete(key);
  };

  const limited = (sender: () => Promise<Transport>) =>
    async function rateLimitedFetch(url: string, options: RequestOptions = {}): Promise<HttpResponse> {
      const key = originKey(url);
      await waitOutBackoff(key);
      const send = await sender();
      const first = await send(url, options);
      if (first.status !== 429) {
        forgetOnSuccess(key, first);
        return first;
      }

      const current = backoff.get(key);
      const rung = current?.backoffIndex ?? 0;
      const wait = retryAfterMs(first.headers.get("Retry-After")) ?? BACKOFF_LADDER_MS[rung];
      backoff.set(key, { until: Date.now() + wait, backoffIndex: Math.min(rung + 1, TOP_RUNG) });
      if (wait > 0) await sleep(wait);

      const second = await send(url, options);
      forgetOnSuccess(key, second);
      return second;
    };

  return Object.assign(limited(transport), {
    /** Another transport (the health probes') behind the same per-origin back-off. */
    through: (other: Transport) => limited(async () => other),
  });
}

// The proxy fetch is its own module so the document loads it only when the first request leaves.
const loadProxyFetch = async (): Promise<Transport> => (await import("../bridge/proxyFetch")).proxyFetch;

/** The one rate-limited fetch of the document; the web view's own fetch stands in when the proxy cannot load. */
export const rateLimitedFetch = createRateLimitedFetch(loadProxyFetch, (url, options) => fetch(url, options));
