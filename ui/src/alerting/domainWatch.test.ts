import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ProbeResult } from "../bridge/proxyFetch";
import type { NotificationFields } from "../core/appStore";
import type { ProviderDomain } from "../providers/descriptor";
import { DOMAIN_CHECK_PERIOD_MS, createDomainWatch, type DomainSource, type DomainTls } from "./domainWatch";

const SHOP: ProviderDomain = { name: "shop.example.com", provider: "vercel", owner: "storefront" };
const API: ProviderDomain = { name: "api.example.com", provider: "render", owner: "checkout-api" };

const tls = (daysLeft: number, notValidAfter = "2031-01-01T00:00:00Z"): DomainTls => ({ notValidAfter, issuer: "Example CA", daysLeft });
const answer = (fields: Partial<ProbeResult> = {}): ProbeResult => ({ status: 200, ok: true, latencyMs: 40, ...fields });

/** A watch over lists and answers the test sets; warnings are due where `warnAt` says. */
function setup() {
  const lists: Record<string, ProviderDomain[] | Error | null> = { vercel: [SHOP], render: [API] };
  const answers = new Map<string, ProbeResult | Error>();
  const probed: string[] = [];
  const notices: NotificationFields[] = [];
  const warned: string[] = [];
  let warnAt: number | null = null;
  const sources = (): DomainSource[] =>
    (["vercel", "render"] as const).map((provider) => {
      const list = lists[provider];
      return { provider, read: list === null ? null : async () => (list instanceof Error ? Promise.reject(list) : list) };
    });
  const watch = createDomainWatch({
    sources,
    probe: async (url) => {
      probed.push(url);
      const found = answers.get(new URL(url).hostname) ?? answer({ tls: tls(90) });
      if (found instanceof Error) throw found;
      return found;
    },
    warnings: (key) => {
      warned.push(key);
      return warnAt;
    },
    notify: (fields) => notices.push(fields),
    now: () => Date.now(),
  });
  const settle = () => vi.advanceTimersByTimeAsync(0);
  return {
    watch,
    lists,
    answers,
    probed,
    notices,
    warned,
    settle,
    warnOf: (days: number | null) => (warnAt = days),
    titles: () => notices.map((notice) => `${notice.severity}: ${notice.title}`),
  };
}

describe("the domain watch", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("checks every listed domain at the start, then every 6 hours until stopped", async () => {
    const t = setup();
    t.watch.start();
    t.watch.start();
    await t.settle();
    expect(t.probed.sort()).toEqual(["https://api.example.com/", "https://shop.example.com/"]);

    await vi.advanceTimersByTimeAsync(DOMAIN_CHECK_PERIOD_MS - 1);
    expect(t.probed).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.probed).toHaveLength(4);

    t.watch.stop();
    await vi.advanceTimersByTimeAsync(3 * DOMAIN_CHECK_PERIOD_MS);
    expect(t.probed).toHaveLength(4);
  });

  it("answers a Check now during a pass with that pass, and starts a new one after it", async () => {
    const t = setup();
    const first = t.watch.checkNow();
    expect(t.watch.checkNow()).toBe(first);
    expect(t.watch.store.getState().checking).toBe(true);
    await first;
    expect(t.probed).toHaveLength(2);
    expect(t.watch.store.getState().checking).toBe(false);
    await t.watch.checkNow();
    expect(t.probed).toHaveLength(4);
  });

  it("keeps each domain's certificate facts and when they were read; no answer keeps only the time", async () => {
    const t = setup();
    t.answers.set(API.name, new Error("No answer within 10000 ms"));
    await t.watch.checkNow();
    const { domains, checks } = t.watch.store.getState();
    expect(domains).toEqual([SHOP, API]);
    expect(checks[SHOP.name]).toEqual({ checkedAt: Date.now(), tls: tls(90) });
    expect(checks[API.name]).toEqual({ checkedAt: Date.now() });
    expect(t.notices).toEqual([]);
  });

  it("keeps a provider's domains when its list fails, and drops them when its token is gone", async () => {
    const t = setup();
    await t.watch.checkNow();
    t.lists.vercel = new Error("503");
    await t.watch.checkNow();
    expect(t.watch.store.getState().domains).toEqual([SHOP, API]);
    t.lists.vercel = null;
    await t.watch.checkNow();
    expect(t.watch.store.getState().domains).toEqual([API]);
    expect(Object.keys(t.watch.store.getState().checks)).toEqual([API.name]);
  });

  it("warns through the shared certificate warnings, by the domain's key, only when they say one is due", async () => {
    const t = setup();
    t.lists.render = [];
    t.answers.set(SHOP.name, answer({ tls: tls(10) }));
    await t.watch.checkNow();
    expect(t.warned).toEqual(["domain:shop.example.com"]);
    expect(t.notices).toEqual([]);

    t.warnOf(14);
    await t.watch.checkNow();
    expect(t.notices).toEqual([
      {
        service: "vercel",
        severity: "warning",
        title: "El certificado de shop.example.com caduca en 10 días",
        body: "storefront · vence el 2031-01-01 · emisor Example CA",
        cause: "certificate:domain:shop.example.com",
      },
    ]);
  });

  it("raises the alert at the first expired or refused certificate, reminds while it lasts and tells its renewal", async () => {
    const t = setup();
    t.lists.render = [];
    t.answers.set(SHOP.name, answer({ ok: false, status: 0, tls: tls(-1), tlsError: "expired" }));
    await t.watch.checkNow();
    await vi.advanceTimersByTimeAsync(DOMAIN_CHECK_PERIOD_MS);
    t.answers.set(SHOP.name, answer({ ok: false, status: 0, tlsError: "unknown-issuer" }));
    await t.watch.checkNow();
    // A failed check says nothing of the certificate: neither warnings nor a recovery.
    t.answers.set(SHOP.name, new Error("refused"));
    await t.watch.checkNow();
    t.answers.set(SHOP.name, answer({ tls: tls(89, "2031-04-01T00:00:00Z") }));
    await t.watch.checkNow();

    expect(t.titles()).toEqual([
      "error: El certificado de shop.example.com ha caducado",
      "error: El certificado de shop.example.com no es válido",
      "success: El certificado de shop.example.com vuelve a ser válido",
    ]);
    expect(t.warned).toEqual(["domain:shop.example.com"]);
    expect(t.notices[0]).toMatchObject({ service: "vercel", cause: "domain:shop.example.com", target: "alerts" });
  });
});
