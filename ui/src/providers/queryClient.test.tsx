import { dehydrate, type DehydratedState, type QueryClient, type QueryKey } from "@tanstack/react-query";
import { act, cleanup, render, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { resetAppStore, useAppStore } from "../core/appStore";
import { useKoyebAllDeployments, useKoyebSecrets, useKoyebService, useRenderEnvVars, useRenderServices, useVercelDeployments, useVercelProjectEnv } from "./queries";
import { ProviderError, type Failure } from "./failure";
import { QUERY_CACHE_STORAGE_KEY, QueryProvider, createQueryClient, openSnapshotCache, worthRetrying } from "./queryClient";
import { fakeResponse } from "./testing/fakeResponse";
import { recorder } from "./testing/recordingTransport";
import type { HttpResponse } from "./rateLimitedFetch";
import { tokenTag } from "./tokenTag";
import koyebDeployment from "./testing/samples/koyeb/deployment-get.json";
import koyebDeployments from "./testing/samples/koyeb/deployments-list.json";
import koyebSecretRequest from "./testing/samples/koyeb/secret-create-request.json";
import koyebSecrets from "./testing/samples/koyeb/secrets-list.json";
import koyebServices from "./testing/samples/koyeb/services-list.json";

vi.mock("./rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("./testing/recordingTransport")).recorder.fetch }));

const HOUR = 3_600_000;
const VERCEL_TOKEN = "vercel-token-abc";
const RENDER_TOKEN = "render-token-xyz";
const stored = () => localStorage.getItem(QUERY_CACHE_STORAGE_KEY);
const neverAnswers = () => new Promise<never>(() => {}) as unknown as HttpResponse;
const DEPLOYMENTS_KEY = ["vercel", "deployments", tokenTag(VERCEL_TOKEN), 20];
const deploymentsAnswer = (...uids: string[]) => fakeResponse(200, { deployments: uids.map((uid, i) => ({ uid, createdAt: i + 1 })) });

let client: QueryClient;
const wrapper = ({ children }: { children: ReactNode }) => <QueryProvider client={client}>{children}</QueryProvider>;

beforeEach(() => {
  localStorage.clear();
  recorder.reset();
  resetAppStore();
  useAppStore.getState().setTokens({ vercel: VERCEL_TOKEN, render: RENDER_TOKEN, resend: "", koyeb: "", github: "" });
  client = createQueryClient();
});
afterEach(() => {
  cleanup();
  client.clear();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A snapshot as the document writes it, taken `ageMs` ago, holding `entries` (key and data). */
function snapshotOf(ageMs: number, buster = __TORVANE_VERSION__, entries: [QueryKey, unknown][] = [[DEPLOYMENTS_KEY, [{ uid: "dpl_saved", createdAt: 1 }]]]) {
  const source = createQueryClient();
  for (const [key, data] of entries) source.setQueryData(key, data, { updatedAt: Date.now() - ageMs });
  return JSON.stringify({ buster, timestamp: Date.now() - ageMs, clientState: dehydrate(source) });
}

/** The snapshot as stored now, read as the next start reads it. */
function storedEntries() {
  const text = stored();
  return text === null ? [] : (JSON.parse(text).clientState.queries as DehydratedState["queries"]);
}

const snapshotWrites = (writes: MockInstance<Storage["setItem"]>) => writes.mock.calls.filter(([key]) => key === QUERY_CACHE_STORAGE_KEY).length;

/** Lets `ms` of fake time pass in steps, so each step's fetches and notifications settle. */
async function elapse(ms: number, step = 1000) {
  for (let passed = 0; passed < ms; passed += step) await act(() => vi.advanceTimersByTimeAsync(Math.min(step, ms - passed)));
}

/** Every `value` beside a `key` in a sample: the values of its env lists. */
function envValues(doc: unknown): string[] {
  if (Array.isArray(doc)) return doc.flatMap(envValues);
  if (typeof doc !== "object" || doc === null) return [];
  const own = "key" in doc && "value" in doc && typeof doc.value === "string" ? [doc.value] : [];
  return [...own, ...Object.values(doc).flatMap(envValues)];
}

describe("persisted snapshot", () => {
  it("never holds a Koyeb env value or secret value of the samples", async () => {
    useAppStore.getState().setToken("koyeb", "koyeb-token");
    const secretValue = koyebSecretRequest.value;
    // The deployment of the detail carries env values too, as the definition's list does.
    const withEnv = { deployment: { ...koyebDeployment.deployment, definition: { ...koyebDeployment.deployment.definition, env: [{ key: "API_TOKEN", value: "detail-env-value" }] } } };
    recorder.route((r) => {
      if (r.url.includes("/secrets")) return fakeResponse(200, { ...koyebSecrets, secrets: koyebSecrets.secrets.map((s) => ({ ...s, value: secretValue })) });
      if (r.url.includes("/deployments/")) return fakeResponse(200, withEnv);
      if (r.url.includes("/deployments")) return fakeResponse(200, koyebDeployments);
      return fakeResponse(200, { service: koyebServices.services[0] });
    });
    const { result } = renderHook(() => [useKoyebAllDeployments(), useKoyebSecrets(), useKoyebService("svc")].map((q) => q.isSuccess), { wrapper });
    await waitFor(() => expect(result.current).toEqual([true, true, true]));
    await waitFor(() => expect(stored()).toContain("Fix header layout"), { timeout: 3000 });
    const text = stored()!;
    const values = [...envValues(koyebDeployments), ...envValues(withEnv), secretValue];
    expect(values).toContain("8000");
    for (const value of values) expect(text).not.toContain(JSON.stringify(value));
    expect(text).toContain('"port":8000');
  });

  it("never holds a token or an environment value", async () => {
    recorder.route((r) => {
      if (r.url.includes("/env-vars")) return fakeResponse(200, [{ envVar: { key: "API_KEY", value: "s3cret-render" } }]);
      if (r.url.includes("/env")) return fakeResponse(200, { envs: [{ id: "e1", key: "DB_URL", value: "s3cret-vercel", type: "plain", target: ["production"] }] });
      return fakeResponse(200, { deployments: [{ uid: "dpl_1", createdAt: 5 }] });
    });
    const { result } = renderHook(
      () => [useVercelDeployments(), useVercelProjectEnv("prj_1"), useRenderEnvVars("srv-1")].map((q) => q.isSuccess),
      { wrapper },
    );
    await waitFor(() => expect(result.current).toEqual([true, true, true]));
    await waitFor(() => expect(stored()).toContain("dpl_1"), { timeout: 3000 });
    const text = stored()!;
    for (const secret of [VERCEL_TOKEN, RENDER_TOKEN, "s3cret-vercel", "s3cret-render", "project-env", "envvars"]) {
      expect(text).not.toContain(secret);
    }
  });

  it.each([
    { name: "23 hours old is shown at once", snapshot: () => snapshotOf(23 * HOUR), restored: true },
    { name: "25 hours old is discarded", snapshot: () => snapshotOf(25 * HOUR), restored: false },
    { name: "of another build is discarded", snapshot: () => snapshotOf(HOUR, `${__TORVANE_VERSION__}.1`), restored: false },
    { name: "of a build that stamped no version is discarded", snapshot: () => snapshotOf(HOUR, ""), restored: false },
    { name: "that is no JSON is discarded", snapshot: () => "{not json", restored: false },
    { name: "that is JSON but no snapshot is discarded", snapshot: () => "42", restored: false },
  ])("a snapshot $name", async ({ snapshot, restored }) => {
    const errors = vi.spyOn(console, "error");
    localStorage.setItem(QUERY_CACHE_STORAGE_KEY, snapshot());
    recorder.route(neverAnswers);
    const { result } = renderHook(() => useVercelDeployments(), { wrapper });
    await waitFor(() => expect(result.current.fetchStatus).toBe("fetching"));
    expect(result.current.data?.[0].uid).toBe(restored ? "dpl_saved" : undefined);
    if (!restored) expect(stored()).toBeNull();
    expect(errors).not.toHaveBeenCalled();
  });

  it("leaves out an entry of another form than its key's, keeps the others and draws", async () => {
    const services = { items: [{ id: "srv-kept", name: "kept" }], more: false };
    localStorage.setItem(
      QUERY_CACHE_STORAGE_KEY,
      snapshotOf(HOUR, __TORVANE_VERSION__, [
        [DEPLOYMENTS_KEY, { items: [{ uid: "dpl_wrapped", createdAt: 1 }], more: false }],
        [["render", "services", tokenTag(RENDER_TOKEN)], services],
      ]),
    );
    recorder.route(neverAnswers);
    // As a view draws them: a list it maps over, a listing's items.
    const { result } = renderHook(() => [useVercelDeployments().data?.map((d) => d.uid), useRenderServices().data?.map((s) => s.id)], { wrapper });
    await waitFor(() => expect(result.current).toEqual([undefined, ["srv-kept"]]));
    expect(client.getQueryData(DEPLOYMENTS_KEY)).toBeUndefined();
  });

  it("keeps the last good data of an entry whose refresh failed, as the success it was", async () => {
    vi.useFakeTimers();
    recorder.route(() => deploymentsAnswer("dpl_good"));
    const { result } = renderHook(() => useVercelDeployments(), { wrapper });
    await elapse(2000);
    const arrived = client.getQueryState(DEPLOYMENTS_KEY)!.dataUpdatedAt;
    recorder.route(() => fakeResponse(401, { error: { code: "forbidden", message: "Not authorized" } }));
    await act(() => result.current.refetch());
    expect(client.getQueryState(DEPLOYMENTS_KEY)?.status).toBe("error");
    // Another entry changes, so the snapshot is written again with the failed one in it.
    client.setQueryData(["resend", "emails", 20, "tag"], { items: [{ id: "e1" }], more: false });
    await elapse(2000);

    expect(stored()).not.toContain("Not authorized");
    const entry = storedEntries().find((e) => e.queryHash === JSON.stringify(DEPLOYMENTS_KEY));
    expect(entry?.state).toMatchObject({ status: "success", data: [{ uid: "dpl_good" }], dataUpdatedAt: arrived, error: null });
    const next = openSnapshotCache(createQueryClient());
    await next.restored;
    expect(next.client.getQueryState(DEPLOYMENTS_KEY)).toMatchObject({ status: "success", data: [{ uid: "dpl_good" }], dataUpdatedAt: arrived });
  });

  it("carries the build's version", async () => {
    recorder.route(() => deploymentsAnswer("dpl_1"));
    renderHook(() => useVercelDeployments(), { wrapper });
    await waitFor(() => expect(stored()).toContain("dpl_1"), { timeout: 3000 });
    expect(JSON.parse(stored()!).buster).toBe(__TORVANE_VERSION__);
  });

  it("writes twenty changes within a second once, a second after the first", async () => {
    vi.useFakeTimers();
    const writes = vi.spyOn(Storage.prototype, "setItem");
    render(<QueryProvider client={client}>{null}</QueryProvider>);
    await act(() => vi.advanceTimersByTimeAsync(10));
    writes.mockClear();
    for (let i = 0; i < 20; i++) {
      client.setQueryData(["resend", "emails", 20, "tag"], [{ id: `e${i}` }]);
      await act(() => vi.advanceTimersByTimeAsync(45));
    }
    expect(writes).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1000 - 20 * 45));
    expect(writes).toHaveBeenCalledTimes(1);
    expect(stored()).toContain('"e19"');
  });

  it("drops a snapshot that storage refuses and writes the next one", async () => {
    vi.useFakeTimers();
    render(<QueryProvider client={client}>{null}</QueryProvider>);
    await act(() => vi.advanceTimersByTimeAsync(10));
    const full = vi.spyOn(Storage.prototype, "setItem").mockImplementationOnce(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    client.setQueryData(["resend", "emails", 20, "tag"], [{ id: "first" }]);
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(full).toHaveBeenCalledTimes(1);
    client.setQueryData(["resend", "emails", 20, "tag"], [{ id: "second" }]);
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(stored()).toContain('"second"');
  });
});

describe("snapshot writes over polls", () => {
  const POLL = 60_000;
  const POLLS = 30;

  /** The dashboard's Vercel list mounted and answered, its first snapshot written. */
  async function polledDeployments(answer: () => HttpResponse) {
    vi.useFakeTimers();
    recorder.route(answer);
    const writes = vi.spyOn(Storage.prototype, "setItem");
    renderHook(() => useVercelDeployments(), { wrapper });
    await elapse(2000);
    expect(stored()).toContain("dpl_1");
    return writes;
  }

  it(`writes the snapshot once over ${POLLS} polls that bring the same data`, async () => {
    const writes = await polledDeployments(() => deploymentsAnswer("dpl_1", "dpl_2"));
    await elapse(POLLS * POLL, POLL / 4);
    expect(recorder.requests).toHaveLength(POLLS + 1);
    expect(snapshotWrites(writes)).toBe(1);
  });

  it("writes it for changed data, an added entry and a removed one", async () => {
    let uids = ["dpl_1"];
    const writes = await polledDeployments(() => deploymentsAnswer(...uids));
    uids = ["dpl_1", "dpl_new"];
    await elapse(POLL, POLL / 4);
    expect(snapshotWrites(writes)).toBe(2);
    expect(stored()).toContain("dpl_new");
    client.setQueryData(["resend", "emails", 20, "tag"], { items: [{ id: "e1" }], more: false });
    await elapse(2000);
    expect(snapshotWrites(writes)).toBe(3);
    client.removeQueries({ queryKey: ["resend"] });
    await elapse(2000);
    expect(snapshotWrites(writes)).toBe(4);
    expect(stored()).not.toContain('"e1"');
  });

  it("writes an unchanged snapshot again after an hour, so that it does not expire while its data is current", async () => {
    const writes = await polledDeployments(() => deploymentsAnswer("dpl_1"));
    const first = JSON.parse(stored()!).timestamp;
    await elapse(61 * POLL, POLL / 4);
    expect(snapshotWrites(writes)).toBe(2);
    expect(JSON.parse(stored()!).timestamp - first).toBeGreaterThanOrEqual(HOUR);
  });
});

describe("retries of a failed fetch", () => {
  const failing = (failure: Failure) => new ProviderError("vercel", failure, "");
  it.each<[string, unknown, boolean]>([
    ["no answer at all", new Error("connection refused"), true],
    ["a server's error", failing({ kind: "status", status: 503 }), true],
    ["a refused token", failing({ kind: "refused", status: 401 }), false],
    ["a rate limit", failing({ kind: "rate-limited", retryAt: null }), false],
    ["an unreadable answer", failing({ kind: "malformed" }), false],
    ["a resource that is not there", failing({ kind: "status", status: 404 }), false],
  ])("%s: retried %s", (_case, error, retried) => expect(worthRetrying(error)).toBe(retried));
});
