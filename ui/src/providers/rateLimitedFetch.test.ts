import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createRateLimitedFetch, originKey, retryAfterMs, type HttpResponse, type Transport } from "./rateLimitedFetch";
import { failureOf } from "./failure";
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
  /** Seconds a request to the origin would be told to wait now, without leaving; null when it leaves. */
  const heldFor = async (fetcher: ReturnType<typeof createRateLimitedFetch>, sent: unknown[], url = `${API}/held`) => {
    const before = sent.length;
    const response = await fetcher(url);
    return sent.length === before ? Number(response.headers.get("Retry-After")) : null;
  };

  it.each([
    { name: "Retry-After 5 waits 5 s", answers: [tooMany({ "Retry-After": "5" }), ok()], gap: 5_000, final: 200 },
    { name: "Retry-After 0 resends at once", answers: [tooMany({ "retry-after": "0" }), ok()], gap: 0, final: 200 },
    {
      name: "a 429 body's resetMs 3 s away waits 3 s",
      answers: [fakeResponse(429, { error: { code: "rate_limited", limit: { remaining: 0, resetMs: 1_000_000 + 3_000 } } }), ok()],
      gap: 3_000,
      final: 200,
    },
    { name: "RateLimit-Reset 4 in seconds waits 4 s", answers: [tooMany({ "RateLimit-Reset": "4" }), ok()], gap: 4_000, final: 200 },
    {
      name: "a 403 with no requests left and its reset 5 s away",
      answers: [fakeResponse(403, "", { "x-ratelimit-remaining": "0", "x-ratelimit-reset": String(1_000 + 5) }), ok()],
      gap: 5_000,
      final: 200,
    },
    {
      name: "a 403 with a secondary limit's Retry-After 2",
      answers: [fakeResponse(403, "", { "x-ratelimit-remaining": "12", "retry-after": "2" }), ok()],
      gap: 2_000,
      final: 200,
    },
    { name: "a second limit is handed back after the one wait", answers: [tooMany({ "Retry-After": "2" }), tooMany()], gap: 2_000, final: 429 },
  ])("a short limit is waited out and the request resent once: $name", async ({ answers, gap, final }) => {
    const { transport, sent } = scriptedTransport(answers);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const response = await run(fetcher, `${API}/v1/x`);
    expect(response.status).toBe(final);
    expect(gaps(sent)).toEqual([gap]);
  });

  it.each([
    { name: "no signal: the ladder's first rung", answer: tooMany(), held: 60 },
    { name: "Retry-After 6", answer: tooMany({ "Retry-After": "6" }), held: 6 },
    { name: "Retry-After in the date form: the ladder", answer: tooMany({ "Retry-After": "Wed, 21 Oct 2015 07:28:00 GMT" }), held: 60 },
    { name: "a 429 body's resetMs 7 s away", answer: fakeResponse(429, { error: { limit: { resetMs: 1_000_000 + 7_000 } } }), held: 7 },
    { name: "RateLimit-Reset 45 in seconds", answer: tooMany({ "RateLimit-Reset": "45" }), held: 45 },
    {
      name: "a 403 with no requests left until the reset in 30 s",
      answer: fakeResponse(403, "", { "x-ratelimit-remaining": "0", "x-ratelimit-reset": String(1_000 + 30) }),
      held: 30,
    },
    // An hourly budget's reset is kept as the provider said it: every later answer names the same time.
    { name: "an hour's reset, kept whole", answer: tooMany({ "Retry-After": "3600" }), held: 3600 },
    { name: "a wait beyond an hour, cut to one", answer: tooMany({ "Retry-After": "86400" }), held: 3600 },
  ])("a long limit is handed back at once and holds its origin: $name", async ({ answer, held }) => {
    const { transport, sent } = scriptedTransport([answer]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    expect((await fetcher(`${API}/v1/x`)).status).toBe(answer.status);
    expect(await heldFor(fetcher, sent)).toBe(held);
    expect(sent).toHaveLength(1);
  });

  it("hands the long limit's body to the caller whole, and tells no listener of a request that did not leave", async () => {
    const body = { error: { code: "rate_limited", limit: { resetMs: 1_000_000 + 30_000 } } };
    const { transport, sent } = scriptedTransport([fakeResponse(429, body)]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const heard: number[] = [];
    fetcher.onAnswer((_url, _options, response) => heard.push(response.status));
    expect(await (await fetcher(`${API}/a`)).json()).toEqual(body);
    expect(await heldFor(fetcher, sent)).toBe(30);
    expect(heard).toEqual([429]);
  });

  it("counts the held wait down, then lets requests leave again", async () => {
    const { transport, sent } = scriptedTransport([tooMany(), ok()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    await fetcher(`${API}/a`);
    await vi.advanceTimersByTimeAsync(20_000);
    expect(await heldFor(fetcher, sent)).toBe(40);
    await vi.advanceTimersByTimeAsync(40_000);
    expect(await heldFor(fetcher, sent)).toBeNull();
  });

  it("sends a request that finds at most 5 s of the back-off left once it has run out", async () => {
    const { transport, sent } = scriptedTransport([tooMany({ "Retry-After": "8" }), ok()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    await fetcher(`${API}/a`);
    await vi.advanceTimersByTimeAsync(4_000);
    expect((await run(fetcher, `${API}/b`)).status).toBe(200);
    expect(gaps(sent)).toEqual([8_000]);
  });

  it("climbs 60, 120, 240, 480, 480 s over five episodes and starts again at 60 s after an ok", async () => {
    const script: HttpResponse[] = [tooMany(), tooMany(), tooMany(), tooMany(), tooMany(), ok(), tooMany()];
    const { transport, sent } = scriptedTransport(script);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const holds: Array<number | null> = [];
    for (let i = 0; i < 7; i++) {
      const { status } = await fetcher(`${API}/v1/x`);
      if (status === 429) holds.push(await heldFor(fetcher, sent));
      await vi.advanceTimersByTimeAsync(480_000);
    }
    expect(holds).toEqual([60, 120, 240, 480, 480, 60]);
  });

  it("advances the rung after a Retry-After answer too", async () => {
    const { transport, sent } = scriptedTransport([tooMany({ "Retry-After": "5" }), tooMany(), tooMany()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    await run(fetcher, `${API}/a`);
    await fetcher(`${API}/b`);
    expect(await heldFor(fetcher, sent)).toBe(120);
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

  describe("per token", () => {
    const as = (token: string, header = "Authorization") => ({ headers: { [header]: `Bearer ${token}` } });
    /** Whether a request with these options left at once (null) or was told to wait (its seconds). */
    const heldWith = async (fetcher: ReturnType<typeof createRateLimitedFetch>, sent: unknown[], options: object) => {
      const before = sent.length;
      const response = await fetcher(`${API}/held`, options);
      return sent.length === before ? Number(response.headers.get("Retry-After")) : null;
    };

    it("holds the token a limit was answered to, not another token of the origin nor a request without one", async () => {
      const { transport, sent } = scriptedTransport([tooMany()]);
      const fetcher = createRateLimitedFetch(async () => transport, transport);
      await fetcher(`${API}/a`, as("personal"));
      expect(await heldWith(fetcher, sent, as("team"))).toBeNull();
      expect(await heldWith(fetcher, sent, {})).toBeNull();
      // The header's case does not make another token.
      expect(await heldWith(fetcher, sent, as("personal", "authorization"))).toBe(60);

      // A Retry asked for the origin lets every token of it leave again.
      fetcher.forgetBackoff(`${API}/any`);
      expect(await heldWith(fetcher, sent, as("personal"))).toBeNull();
    });

    it("paces each token of a paced origin by itself", async () => {
      const { transport, sent } = scriptedTransport([]);
      const fetcher = createRateLimitedFetch(async () => transport, transport, { [API]: 500 });
      const all = [fetcher(`${API}/a`, as("one")), fetcher(`${API}/b`, as("two")), fetcher(`${API}/c`, as("one"))];
      await vi.runAllTimersAsync();
      await Promise.all(all);
      expect(sent.map((s) => [s.url.slice(-1), s.at - 1_000_000])).toEqual([
        ["a", 0],
        ["b", 0],
        ["c", 500],
      ]);
    });
  });

  it.each([
    { name: "a 500 leaves the entry alone", middle: () => fakeResponse(500) },
    { name: "a transport error leaves the entry alone", middle: () => new Error("Load failed") },
  ])("$name: the next limit still climbs", async ({ middle }) => {
    const { transport, sent } = scriptedTransport([tooMany(), middle(), tooMany()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    await fetcher(`${API}/a`);
    await vi.advanceTimersByTimeAsync(60_000);
    await fetcher(`${API}/a`).catch(() => undefined);
    await fetcher(`${API}/a`);
    expect(await heldFor(fetcher, sent)).toBe(120);
  });

  it.each([
    { name: "two paths of one host share the back-off", other: `${API}/other/path`, held: true },
    { name: "another host is not held", other: "https://other.example.test/x", held: false },
    { name: "another port of the host is not held", other: `${API}:8443/x`, held: false },
    { name: "a URL that does not parse is keyed by its whole text", other: "garbage two", held: false },
  ])("$name", async ({ other, held }) => {
    const { transport, sent } = scriptedTransport([tooMany(), ok()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    await fetcher(other.startsWith("garbage") ? "garbage one" : `${API}/x`);
    expect(await heldFor(fetcher, sent, other)).toBe(held ? 60 : null);
  });

  // Each case starts a wait with the request's signal, aborts it, and lets no timer run: the
  // request must settle by itself, and nothing may leave for it afterwards.
  type Fetcher = ReturnType<typeof createRateLimitedFetch>;
  it.each<{ name: string; prepare: (fetcher: Fetcher) => Promise<void>; answers: HttpResponse[]; pacing: Record<string, number> }>([
    {
      name: "its own retry after a 429 with a short Retry-After",
      prepare: async () => {},
      answers: [tooMany({ "Retry-After": "3" })],
      pacing: {},
    },
    {
      name: "a short back-off left by an earlier request",
      prepare: async (fetcher) => void (await fetcher(`${API}/first`)),
      answers: [tooMany({ "Retry-After": "3" })],
      pacing: {},
    },
    {
      name: "the pacing of its origin",
      prepare: async (fetcher) => void (await fetcher(`${API}/first`)),
      answers: [ok()],
      pacing: { [API]: 500 },
    },
  ])("gives a request up at once when it is aborted during $name", async ({ prepare, answers, pacing }) => {
    const { transport, sent } = scriptedTransport(answers);
    const fetcher = createRateLimitedFetch(async () => transport, transport, pacing);
    const earlier = prepare(fetcher);
    await vi.advanceTimersByTimeAsync(0);
    const sentForIt = () => sent.filter((request) => request.url === `${API}/x`).length;
    const controller = new AbortController();
    const outcome = fetcher(`${API}/x`, { signal: controller.signal }).then(
      () => "resolved",
      (e: unknown) => failureOf(e).kind,
    );
    await vi.advanceTimersByTimeAsync(0);
    const leftBeforeAbort = sentForIt();
    controller.abort();
    expect(await outcome).toBe("cancelled");
    await vi.runAllTimersAsync();
    await earlier;
    expect(sentForIt()).toBe(leftBeforeAbort);
  });

  it("never sends a request whose signal was aborted before it came", async () => {
    const { transport, sent } = scriptedTransport([]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const controller = new AbortController();
    controller.abort();
    await expect(fetcher(`${API}/x`, { signal: controller.signal }).catch((e: unknown) => failureOf(e).kind)).resolves.toBe("cancelled");
    expect(sent).toEqual([]);
  });

  it("sends at once after the back-off is forgotten, keeping the rung for a limit still in force", async () => {
    const { transport, sent } = scriptedTransport([tooMany(), tooMany(), tooMany()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    await fetcher(`${API}/a`);
    fetcher.forgetBackoff("https://other.example.test/");
    expect(await heldFor(fetcher, sent)).toBe(60);
    fetcher.forgetBackoff(`${API}/any/path`);
    expect(await heldFor(fetcher, sent)).toBeNull();
    expect(await heldFor(fetcher, sent)).toBe(120);
  });

  it("holds a health probe through a long back-off instead of answering it, within the probe's own limit", async () => {
    const { transport } = scriptedTransport([tooMany()]);
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const probed: number[] = [];
    const probe = fetcher.through(async () => {
      probed.push(Date.now() - 1_000_000);
      return ok();
    });
    await fetcher(`${API}/v1/services`);
    const answer = probe(`${API}/health`);
    await vi.runAllTimersAsync();
    expect([(await answer).status, probed]).toEqual([200, [60_000]]);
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
    // The second request is given up while the transport has it, as the host answers a cancel.
    const cancelled = new AbortController();
    const transport: Transport = async (url) => {
      if (url.endsWith("/a")) throw new Error("connection refused");
      if (url.endsWith("/b")) {
        cancelled.abort();
        throw new Error("Request canceled");
      }
      return ok();
    };
    const limited = createRateLimitedFetch(async () => transport, transport);
    const heard: string[] = [];
    limited.onTransportError((url, error) => heard.push(`${url} ${String(error)}`));
    await expect(limited(`${API}/a`)).rejects.toThrow("connection refused");
    await expect(limited(`${API}/b`, { signal: cancelled.signal })).rejects.toThrow("Request canceled");
    await limited(`${API}/c`);
    expect(heard).toEqual([`${API}/a Error: connection refused`]);
  });
});
