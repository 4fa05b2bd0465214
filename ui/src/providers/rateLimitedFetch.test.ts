import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createRateLimitedFetch, originKey, retryAfterMs, type HttpResponse, type Transport } from "./rateLimitedFetch";
import { fakeResponse } from "./testing/fakeResponse";

/** A transport that answers from a script of statuses and records when each request left. */
function scriptedTransport(script: Array<HttpResponse | Error>) {
  const sent: Array<{ url: string; at: number }> = [];
  const transport: Transport = async (url) => {
    sent.push({ url, at: Date.now() });
    const next = script.shift() ?? fakeResponse(200, "{}");
    if (next instanceof Error) throw next;
    return next;
  };
  return { transport, sent };
}

const tooMany = (headers: Record<string, string> = {}) => fakeResponse(429, "", headers);
const ok = () => fakeResponse(200, "{}");
const API = "https://api.example.test";

describe("originKey", () => {
  it.each([
    ["https://api.example.test/v6/deployments?limit=20", "https://api.example.test"],
    ["https://api.example.test:443/v1/x", "https://api.example.test"],
    ["https://api.example.test:8443/v1/x", "https://api.example.test:8443"],
    ["http://127.0.0.1:47801/v2/user", "http://127.0.0.1:47801"],
    ["not a url", "not a url"],
    ["/relative/path", "/relative/path"],
  ])("%s → %s", (url, key) => expect(originKey(url)).toBe(key));
});

describe("retryAfterMs", () => {
  it.each([
    ["5", 5000],
    ["0", 0],
    ["  12", 12_000],
    ["+3", 3000],
    ["-2", -2000],
    ["7s", 7000],
    ["Wed, 21 Oct 2015 07:28:00 GMT", null],
    ["", null],
    [null, null],
  ])("%j → %j", (header, ms) => expect(retryAfterMs(header)).toBe(ms));
});

describe("rateLimitedFetch back-off", () => {
  beforeEach(() => vi.useFakeTimers({ now: 1_000_000 }));
  afterEach(() => vi.useRealTimers());

  async function run(fetcher: ReturnType<typeof createRateLimitedFetch>, url: string) {
    const pending = fetcher(url);
    pending.catch(() => {}); // the caller awaits it after the timers have run
    await vi.runAllTimersAsync();
    return pending;
  }

  const gaps = (sent: Array<{ at: number }>) => sent.slice(1).map((s, i) => s.at - sent[i].at);

  it.each([
    { name: "no Retry-After waits rung 0", answers: [tooMany(), ok()], gap: 60_000, final: 200 },
    { name: "Retry-After 5 waits 5 s", answers: [tooMany({ "Retry-After": "5" }), ok()], gap: 5_000, final: 200 },
    { name: "Retry-After 0 resends at once", answers: [tooMany({ "retry-after": "0" }), ok()], gap: 0, final: 200 },
    {
      name: "date form falls back to the ladder",
      answers: [tooMany({ "Retry-After": "Wed, 21 Oct 2015 07:28:00 GMT" }), ok()],
      gap: 60_000,
      final: 200,
    },
    { name: "a second 429 is handed back after one wait", answers: [tooMany(), tooMany()], gap: 60_000, final: 429 },
    {
      name: "a 429 body's resetMs sets the wait",
      answers: [fakeResponse(429, { error: { code: "rate_limited", limit: { remaining: 0, resetMs: 1_000_000 + 7_000 } } }), ok()],
      gap: 7_000,
      final: 200,
    },
    { name: "RateLimit-Reset in seconds sets the wait", answers: [tooMany({ "RateLimit-Reset": "45" }), ok()], gap: 45_000, final: 200 },
    { name: "a wait asked beyond the ladder's top is cut to it", answers: [tooMany({ "Retry-After": "3600" }), ok()], gap: 480_000, final: 200 },
    {
      name: "a 403 with no requests left waits until the reset, then resends",
      answers: [fakeResponse(403, "", { "x-ratelimit-remaining": "0", "x-ratelimit-reset": String(1_000 + 30) }), ok()],
      gap: 30_000,
      final: 200,
    },
    {
      name: "a 403 with a secondary limit's Retry-After waits that long",
      answers: [fakeResponse(403, "", { "x-ratelimit-remaining": "12", "retry-after": "2" }), ok()],
      gap: 2_000,
      final: 200,
    },
  ])("$name", async ({ answers, gap, final }) => {
    const { transport, sent } = scriptedTransport(answers);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const response = await run(fetcher, `${API}/v1/x`);
    expect(response.status).toBe(final);
    expect(gaps(sent)).toEqual([gap]);
  });

  it("climbs 60, 120, 240, 480, 480 s over five episodes and restarts at 60 s after an ok", async () => {
    const script: HttpResponse[] = [];
    for (let i = 0; i < 5; i++) script.push(tooMany(), tooMany());
    script.push(ok(), tooMany(), ok());
    const { transport, sent } = scriptedTransport(script);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const waits: number[] = [];
    for (let i = 0; i < 7; i++) {
      const before = sent.length;
      await run(fetcher, `${API}/v1/x`);
      if (sent.length - before === 2) waits.push(sent[before + 1].at - sent[before].at);
    }
    expect(waits).toEqual([60_000, 120_000, 240_000, 480_000, 480_000, 60_000]);
  });

  it("advances the rung after a Retry-After answer too", async () => {
    const { transport, sent } = scriptedTransport([tooMany({ "Retry-After": "5" }), tooMany(), tooMany(), ok()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    await run(fetcher, `${API}/a`);
    await run(fetcher, `${API}/b`);
    expect(gaps(sent)).toEqual([5_000, 0, 120_000]);
  });

  it("hands a plain 403 back at once: a refused permission is no limit", async () => {
    const { transport, sent } = scriptedTransport([fakeResponse(403, "", { "x-ratelimit-remaining": "4999" }), ok()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    expect((await run(fetcher, `${API}/x`)).status).toBe(403);
    expect(sent).toHaveLength(1);
  });

  it("spaces the requests of a paced origin, leaving others alone", async () => {
    const { transport, sent } = scriptedTransport([]);
    const fetcher = createRateLimitedFetch(async () => transport, transport, { [API]: 500 });
    const all = [fetcher(`${API}/a`), fetcher(`${API}/b`), fetcher("https://other.example.test/c"), fetcher(`${API}/d`)];
    await vi.runAllTimersAsync();
    await Promise.all(all);
    expect(sent.map((s) => [s.url.slice(-1), s.at - 1_000_000])).toEqual([
      ["a", 0],
      ["c", 0],
      ["b", 500],
      ["d", 1_000],
    ]);
  });

  it("leaves the entry alone on a 500: the next 429 still climbs", async () => {
    const { transport, sent } = scriptedTransport([tooMany(), tooMany(), fakeResponse(500), tooMany(), ok()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    await run(fetcher, `${API}/a`);
    expect((await run(fetcher, `${API}/a`)).status).toBe(500);
    await run(fetcher, `${API}/a`);
    expect(gaps(sent)).toEqual([60_000, 0, 0, 120_000]);
  });

  it.each([
    { name: "two paths of one host share the back-off", other: `${API}/other/path`, held: true },
    { name: "another host is not held", other: "https://other.example.test/x", held: false },
    { name: "another port of the host is not held", other: `${API}:8443/x`, held: false },
  ])("$name", async ({ other, held }) => {
    const { transport, sent } = scriptedTransport([tooMany(), ok(), ok()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const first = fetcher(`${API}/x`);
    await vi.advanceTimersByTimeAsync(10_000);
    const second = fetcher(other);
    await vi.runAllTimersAsync();
    await Promise.all([first, second]);
    const otherSent = sent.find((s) => s.url === other)!;
    expect(otherSent.at - 1_000_000).toBe(held ? 60_000 : 10_000);
  });

  it("keys a URL that does not parse by its whole text", async () => {
    const { transport, sent } = scriptedTransport([tooMany(), ok(), ok(), ok()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const first = fetcher("garbage one");
    await vi.advanceTimersByTimeAsync(1_000);
    const sameText = fetcher("garbage one");
    const otherText = fetcher("garbage two");
    await vi.runAllTimersAsync();
    await Promise.all([first, sameText, otherText]);
    expect(sent.map((s) => [s.url, s.at - 1_000_000])).toEqual([
      ["garbage one", 0],
      ["garbage two", 1_000],
      ["garbage one", 60_000],
      ["garbage one", 60_000],
    ]);
  });

  it("waits out the back-off despite a cancel signal, then fails with the transport's error", async () => {
    const cancelled = new Error("Request cancelled");
    const transport: Transport = vi.fn(async (_url: string, options?: { signal?: AbortSignal }) => {
      if (options?.signal?.aborted) throw cancelled;
      return tooMany();
    });
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const first = fetcher(`${API}/x`);
    await vi.advanceTimersByTimeAsync(0);
    const controller = new AbortController();
    const second = fetcher(`${API}/x`, { signal: controller.signal });
    const outcome = second.then(
      () => "resolved",
      (e: Error) => e.message,
    );
    controller.abort();
    await vi.advanceTimersByTimeAsync(59_999);
    expect(transport).toHaveBeenCalledTimes(1);
    await vi.runAllTimersAsync();
    expect(await outcome).toBe("Request cancelled");
    await first;
  });

  it("passes transport errors through and leaves the map untouched", async () => {
    const { transport, sent } = scriptedTransport([tooMany(), tooMany(), new Error("Load failed"), tooMany(), ok()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    await run(fetcher, `${API}/x`);
    await expect(run(fetcher, `${API}/x`)).rejects.toThrow("Load failed");
    await run(fetcher, `${API}/x`);
    expect(gaps(sent)).toEqual([60_000, 0, 0, 120_000]);
  });
});

describe("rateLimitedFetch transport loading", () => {
  it("loads the proxy once for concurrent first callers", async () => {
    const proxy = vi.fn(async () => ok());
    const fallback = vi.fn(async () => ok());
    const load = vi.fn(async () => proxy);
    const fetcher = createRateLimitedFetch(load, fallback);
    await Promise.all([fetcher(`${API}/a`), fetcher(`${API}/b`), fetcher(`${API}/c`)]);
    await fetcher(`${API}/d`);
    expect(load).toHaveBeenCalledTimes(1);
    expect(proxy).toHaveBeenCalledTimes(4);
    expect(fallback).not.toHaveBeenCalled();
  });

  it("uses the fallback for every request once loading failed, and never loads again", async () => {
    const fallback = vi.fn(async (_url: string) => ok());
    const load = vi.fn(async (): Promise<Transport> => {
      throw new Error("module not found");
    });
    const fetcher = createRateLimitedFetch(load, fallback);
    await Promise.all([fetcher(`${API}/a`), fetcher(`${API}/b`)]);
    await fetcher(`${API}/c`);
    expect(load).toHaveBeenCalledTimes(1);
    expect(fallback.mock.calls.map(([url]) => url)).toEqual([`${API}/a`, `${API}/b`, `${API}/c`]);
  });

  it("hands url and options to the transport unchanged", async () => {
    const proxy = vi.fn(async () => ok());
    const fetcher = createRateLimitedFetch(async () => proxy, proxy);
    const options = { method: "POST", headers: { Authorization: "Bearer t" }, body: '{"a":1}' };
    await fetcher(`${API}/x?y=1`, options);
    expect(proxy).toHaveBeenCalledWith(`${API}/x?y=1`, options);
  });
});

describe("transport error listeners", () => {
  it("hear each request that got no answer, but not one the caller cancelled", async () => {
    const { transport } = scriptedTransport([new Error("connection refused"), new Error("Request canceled"), ok()]);
    const limited = createRateLimitedFetch(async () => transport, transport);
    const heard: string[] = [];
    limited.onTransportError((url, error) => heard.push(`${url} ${String(error)}`));
    await expect(limited(`${API}/a`)).rejects.toThrow("connection refused");
    const cancelled = new AbortController();
    cancelled.abort();
    await expect(limited(`${API}/b`, { signal: cancelled.signal })).rejects.toThrow("Request canceled");
    await limited(`${API}/c`);
    expect(heard).toEqual([`${API}/a Error: connection refused`]);
  });
});
