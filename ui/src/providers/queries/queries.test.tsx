import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { createQueryClient } from "../queryClient";
import type { HttpResponse } from "../rateLimitedFetch";
import { fakeResponse } from "../testing/fakeResponse";
import { recorder, type RecordedRequest } from "../testing/recordingTransport";
import { tokenTag } from "../tokenTag";
import {
  useGithubBranches,
  useGithubUser,
  useInvalidate,
  useKoyebAllDeployments,
  useKoyebCancelDeployment,
  useVercelCreateProject,
  useVercelDeploymentPages,
  useVercelDeployments,
} from "./index";

vi.mock("../rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch }));

const deployment = (n: number) => ({ uid: `dpl_${n}`, name: "web", url: `web-${n}.example.app`, createdAt: 1_000_000 - n, readyState: "READY" });
const page = (from: number, count: number) => ({ deployments: Array.from({ length: count }, (_, i) => deployment(from + i)) });

let client: QueryClient;
const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
const urls = (match: string) => recorder.requests.filter((r) => r.url.includes(match)).map((r) => r.url);

beforeEach(() => {
  recorder.reset();
  resetAppStore();
  client = createQueryClient();
});
afterEach(() => {
  cleanup();
  client.clear();
  vi.useRealTimers();
});

describe("query definitions", () => {
  it("with an empty token sends nothing, holds no data and is not loading", async () => {
    const { result } = renderHook(() => useVercelDeployments(), { wrapper });
    await new Promise((r) => setTimeout(r, 20));
    expect(recorder.requests).toEqual([]);
    expect(result.current).toMatchObject({ data: undefined, isLoading: false, isFetching: false });
  });

  it("starts a new entry when the token changes and never shows the old token's data for it", async () => {
    recorder.route((r) => fakeResponse(200, { deployments: [deployment(r.headers.Authorization === "Bearer one" ? 1 : 2)] }));
    useAppStore.getState().setToken("vercel", "one");
    const { result } = renderHook(() => useVercelDeployments(), { wrapper });
    await waitFor(() => expect(result.current.data?.[0].uid).toBe("dpl_1"));

    act(() => useAppStore.getState().setToken("vercel", "two"));
    expect(result.current.data).toBeUndefined();
    await waitFor(() => expect(result.current.data?.[0].uid).toBe("dpl_2"));
    const keys = client.getQueryCache().getAll().map((q) => JSON.stringify(q.queryKey));
    expect(keys).toHaveLength(2);
    expect(keys.join()).not.toMatch(/one|two/);
  });

  it("enables branches by the repository alone and keys them without a token tag", async () => {
    recorder.answer(200, [{ name: "main", protected: true }]);
    const { result } = renderHook(() => useGithubBranches("octo/site"), { wrapper });
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(client.getQueryCache().getAll().map((q) => q.queryKey)).toEqual([["github", "branches", "octo/site"]]);
  });

  it("aborts a GitHub request whose fetch the cache drops", async () => {
    useAppStore.getState().setToken("github", "ghp");
    recorder.route(() => new Promise<never>(() => {}) as unknown as HttpResponse);
    const { unmount } = renderHook(() => useGithubUser(), { wrapper });
    await waitFor(() => expect(recorder.requests).toHaveLength(1));
    unmount();
    await waitFor(() => expect(recorder.last.signal?.aborted).toBe(true));
  });

  it("retries a failing fetch after 1 s and 2 s, then shows the error", async () => {
    vi.useFakeTimers();
    useAppStore.getState().setToken("vercel", "t");
    const sentAt: number[] = [];
    const start = Date.now();
    recorder.route((r: RecordedRequest) => {
      sentAt.push(Date.now() - start);
      return fakeResponse(500, r.url);
    });
    const { result } = renderHook(() => useVercelDeployments(), { wrapper });
    await act(() => vi.advanceTimersByTimeAsync(3_500));
    expect(sentAt).toEqual([0, 1_000, 3_000]);
    expect(result.current.error?.message).toMatch(/^Vercel 500: /);
  });
});

describe("paged Vercel deployments", () => {
  it("offers a next page after 20 deployments, asks for it with the last createdAt and ends on an empty page", async () => {
    useAppStore.getState().setToken("vercel", "t");
    recorder.route((r) => fakeResponse(200, r.url.includes("until=") ? page(20, 0) : page(0, 20)));
    const { result } = renderHook(() => useVercelDeploymentPages(), { wrapper });
    await waitFor(() => expect(result.current.hasNextPage).toBe(true));
    await act(() => result.current.fetchNextPage());
    expect(urls("/v6/deployments").at(-1)).toMatch(/\?limit=20&until=999981$/);
    await waitFor(() => expect(result.current.hasNextPage).toBe(false));
    expect(result.current.data?.pages.flatMap((p) => p.deployments)).toHaveLength(20);
  });
});

describe("actions and invalidation", () => {
  beforeEach(() => useAppStore.getState().setToken("vercel", "t"));

  it("invalidating ['vercel','deployments'] refreshes the plain and the paged lists", async () => {
    recorder.route(() => fakeResponse(200, page(0, 3)));
    const { result } = renderHook(() => ({ plain: useVercelDeployments(), paged: useVercelDeploymentPages(), invalidate: useInvalidate() }), {
      wrapper,
    });
    await waitFor(() => expect(result.current.plain.isSuccess && result.current.paged.isSuccess).toBe(true));
    recorder.requests.length = 0;
    await act(() => result.current.invalidate(["vercel", "deployments"]));
    expect(urls("/v6/deployments").sort()).toEqual([
      `${__TORVANE_ORIGINS__.vercel}/v6/deployments?limit=20`,
      `${__TORVANE_ORIGINS__.vercel}/v6/deployments?limit=20`,
    ]);
  });

  it("cancelling a Koyeb deployment has the all-deployments list refreshed before the action completes", async () => {
    useAppStore.getState().setToken("koyeb", "k");
    let status = "HEALTHY";
    recorder.route((r) => {
      if (r.url.endsWith("/cancel")) status = "CANCELED";
      return fakeResponse(200, { deployments: [{ id: "d1", service_id: "s1", status, created_at: "2024-01-01T00:00:00Z" }] });
    });
    const { result } = renderHook(() => ({ list: useKoyebAllDeployments(), cancel: useKoyebCancelDeployment() }), { wrapper });
    await waitFor(() => expect(result.current.list.data?.[0].status).toBe("HEALTHY"));
    const listKey = ["koyeb", "allDeployments", tokenTag("k")];
    const seenOnCompletion = await act(() =>
      result.current.cancel.mutateAsync("d1").then(() => client.getQueryData<Array<{ status: string }>>(listKey)),
    );
    expect(seenOnCompletion?.[0].status).toBe("CANCELED");
  });

  it("a failed action refreshes nothing and passes its error on, without retrying", async () => {
    recorder.route((r) => (r.method === "POST" ? fakeResponse(409, "taken") : fakeResponse(200, { projects: [] })));
    const { result } = renderHook(() => useVercelCreateProject(), { wrapper });
    await act(() => expect(result.current.mutateAsync({ name: "web" })).rejects.toThrow("Vercel create project 409: taken"));
    expect(recorder.requests.map((r) => r.method)).toEqual(["POST"]);
  });
});
