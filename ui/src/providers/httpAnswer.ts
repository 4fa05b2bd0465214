/**
 * What the rate limiter and the provider clients both read of an answer beyond its status: its
 * limit signals, and its body more than once. Kept apart from the limiter so that code which
 * replaces the limiter (tests, the settings view's own fetch) still reads answers the same way.
 */

/** The part of a fetch response that the provider clients rely on. */
export interface HttpResponse {
  readonly status: number;
  readonly ok: boolean;
  readonly statusText: string;
  readonly headers: { get(name: string): string | null };
  text(): Promise<string>;
  json(): Promise<unknown>;
}

/** A body that cannot be read counts as empty: an error text must still be built from it. */
export async function bodyText(response: HttpResponse): Promise<string> {
  try {
    return await response.text();
  } catch {
    return "";
  }
}

/** The answer with its body already read, so that every later reader gets the same text. */
export function withBody(response: HttpResponse, body: string): HttpResponse {
  return {
    status: response.status,
    ok: response.ok,
    statusText: response.statusText,
    headers: response.headers,
    text: async () => body,
    json: async () => JSON.parse(body),
  };
}

/** Whole seconds of a Retry-After header in ms, or null for a missing or unreadable value (e.g. the date form). */
export function retryAfterMs(header: string | null): number | null {
  if (!header) return null;
  const seconds = Number.parseInt(header, 10);
  return Number.isNaN(seconds) ? null : seconds * 1000;
}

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
 * Null when the answer names none. Reads the body: hand it an answer `withBody` where others read it too.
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

/** What callers hand to the transport, untouched by the rate limiter. */
export interface RequestOptions {
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  signal?: AbortSignal;
}

export type Transport = (url: string, options?: RequestOptions) => Promise<HttpResponse>;
