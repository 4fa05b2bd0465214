import { QueryClientProvider, useQueries, useQuery, type QueryClient, type UseQueryOptions } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { documentBackoff, originKey } from "../backoff";
import { failureOf } from "../failure";
import { PROVIDER_APIS } from "../origins";
import { AFTER_LIMIT_MS, createQueryClient } from "../queryClient";
import type { HttpResponse } from "../rateLimitedFetch";
import { fakeResponse } from "../testing/fakeResponse";
import { recorder, type RecordedRequest } from "../testing/recordingTransport";
import { tokenTag } from "../tokenTag";
import {
  githubQueries,
  koyebQueries,
  renderQueries,
  resendQueries,
  useGithubBranches,
  retryQuery,
  useInvalidate,
  useKoyebAllDeployments,
  useKoyebCancelDeployment,
  useKoyebCreateApp,
  useKoyebCreateSecret,
  useKoyebDeleteSecret,
  useKoyebPause,
  useKoyebRedeploy,
  useKoyebResume,
  useListMore,
  useRenderCancelDeploy,
  useRenderCreateService,
  useRenderDeploy,
  useRenderResume,
  useRenderServices,
  useRenderSuspend,
  useVercelAddEnv,
  useVercelCancelDeployment,
  useVercelCreateProject,
  useVercelDeleteEnv,
  useVercelDeploymentList,
  useVercelOlderDeployments,
  useVercelDeployments,
  useVercelRedeploy,
  taggedTokenOf,
  vercelQueries,
} from "./index";
import { useAccountTokens } from "./shared";

vi.mock("../rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch }));

interface Refreshers {
  invalidate: ReturnType<typeof useInvalidate>;
  deployments: { refetch: () => Promise<unknown> };
}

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
  documentBackoff.clear();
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

  it("keeps each account's entries apart, two teams of one token included, and the first account's where they were", async () => {
    recorder.route((r) => {
      const team = new URL(r.url).searchParams.get("teamId") ?? "own";
      return fakeResponse(200, { deployments: [{ ...deployment(1), uid: `${r.headers.Authorization} ${team}` }] });
    });
    const store = useAppStore.getState();
    store.setToken("vercel", "personal");
    store.setAccount("vercel", { id: "team-a", name: "A", teamId: "team_a" }, "shared");
    store.setAccount("vercel", { id: "team-b", name: "B", teamId: "team_b" }, "shared");
    const { result } = renderHook(
      () => {
        const accounts = useAccountTokens("vercel");
        const first = useVercelDeployments();
        return { first, each: useQueries({ queries: accounts.map((account) => vercelQueries.deployments(account)) }) };
      },
      { wrapper },
    );
    await waitFor(() => expect(result.current.each.every((query) => query.data !== undefined)).toBe(true));
    expect(result.current.each.map((query) => query.data?.[0].uid)).toEqual(["Bearer personal own", "Bearer shared team_a", "Bearer shared team_b"]);
    // The first account reads the entry the single-token views read: one entry, one request.
    expect(client.getQueryCache().getAll()).toHaveLength(3);
    expect(result.current.first.data?.[0].uid).toBe("Bearer personal own");
    expect(urls("/deployments")).toHaveLength(3);
  });

  it("enables branches by the repository alone and keys them without a token tag", async () => {
    recorder.answer(200, [{ name: "main", protected: true }]);
    const { result } = renderHook(() => useGithubBranches("octo/site"), { wrapper });
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(client.getQueryCache().getAll().map((q) => q.queryKey)).toEqual([["github", "branches", "octo/site"]]);
  });

  const access = { token: "tok", tag: "tag" };
  it.each([
    ["Vercel", vercelQueries.deployments(access)],
    ["Render", renderQueries.services(access)],
    ["Resend", resendQueries.domains(access)],
    ["Koyeb", koyebQueries.apps(access)],
    ["GitHub", githubQueries.user(access)],
  ])("aborts a %s request whose fetch the cache drops", async (_provider, definition) => {
    useAppStore.getState().setToken("github", "tok");
    recorder.route(() => new Promise<never>(() => {}) as unknown as HttpResponse);
    const { unmount } = renderHook(() => useQuery(definition as UseQueryOptions), { wrapper });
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

  it("after a rate limit asks again right after its end, not before and without retries, keeping the earlier data, then polls as before", async () => {
    vi.useFakeTimers();
    useAppStore.getState().setToken("vercel", "t");
    const start = Date.now();
    const answers = [
      fakeResponse(200, page(0, 1)),
      fakeResponse(429, "", { "Retry-After": "90" }),
      fakeResponse(200, page(7, 1)),
    ];
    const sentAt: number[] = [];
    recorder.route(() => {
      sentAt.push(Date.now() - start);
      return answers.shift() ?? fakeResponse(200, page(7, 1));
    });
    const { result } = renderHook(() => useVercelDeployments(), { wrapper });
    const at = (ms: number) => act(() => vi.advanceTimersByTimeAsync(start + ms - Date.now()));
    await at(60_100);
    expect(failureOf(result.current.error)).toEqual({ kind: "rate-limited", retryAt: start + 150_000 });
    expect([result.current.data?.[0].uid, result.current.dataUpdatedAt]).toEqual(["dpl_0", start]);

    await at(150_000 + AFTER_LIMIT_MS - 1);
    expect(sentAt).toEqual([0, 60_000]);
    await at(150_100 + AFTER_LIMIT_MS);
    expect(result.current.data?.[0].uid).toBe("dpl_7");
    await at(210_100 + AFTER_LIMIT_MS);
    expect(sentAt).toEqual([0, 60_000, 150_000 + AFTER_LIMIT_MS, 210_000 + AFTER_LIMIT_MS]);
  });
});

describe("paged Vercel deployments", () => {
  it("reads a first page and the older ones on asking, then polls for the newer ones only and reads whole as many as are held", async () => {
    useAppStore.getState().setToken("vercel", "t");
    const held = page(0, 45).deployments;
    recorder.route((r) => {
      const query = new URL(r.url).searchParams;
      const limit = Number(query.get("limit"));
      const until = Number(query.get("until") ?? Infinity);
      const since = Number(query.get("since") ?? -Infinity);
      const older = held.filter((d) => d.createdAt < until && d.createdAt > since);
      const items = older.slice(0, limit);
      return fakeResponse(200, { deployments: items, pagination: { count: items.length, next: older.length > limit ? items[items.length - 1].createdAt : null, prev: null } });
    });
    const { result } = renderHook(() => ({ list: useVercelDeploymentList(), older: useVercelOlderDeployments() }), { wrapper });
    await waitFor(() => expect(result.current.list.data?.items).toHaveLength(20));
    expect(result.current.list.data?.more).toBe(true);
    await act(() => result.current.older.mutateAsync());
    expect(urls("/v7/deployments").at(-1)).toMatch(/\?limit=20&until=999981$/);
    await waitFor(() => expect(result.current.list.data?.items).toHaveLength(40));

    held.unshift(deployment(-1));
    await act(() => result.current.list.refetch());
    expect(urls("/v7/deployments").at(-1)).toMatch(/\?limit=100&since=999999$/);
    await waitFor(() => expect(result.current.list.data?.items).toHaveLength(41));
    expect(result.current.list.data?.items.slice(0, 2).map((d) => d.uid)).toEqual(["dpl_-1", "dpl_0"]);

    recorder.requests.length = 0;
    await act(() => client.invalidateQueries({ queryKey: ["vercel", "deployments"] }));
    expect(urls("/v7/deployments")).toEqual([`${__TORVANE_ORIGINS__.vercel}/v7/deployments?limit=100`]);
    await waitFor(() => expect(result.current.list.data?.items).toHaveLength(46));
    expect(result.current.list.data).toMatchObject({ more: false, sinceFull: 0 });
  });
});

describe("the Deployments tab's first page", () => {
  beforeEach(() => useAppStore.getState().setToken("vercel", "t"));
  const plain = () => vercelQueries.deployments(taggedTokenOf("vercel", useAppStore.getState())).queryKey;

  it.each([
    { name: "is the dashboard's newest deployments, read moments ago", age: 5_000, asked: 0 },
    { name: "is asked for where the dashboard's were read a while ago", age: 120_000, asked: 1 },
  ])("$name", async ({ age, asked }) => {
    recorder.route(() => fakeResponse(200, page(0, 20)));
    client.setQueryData(plain(), page(100, 20).deployments, { updatedAt: Date.now() - age });
    const { result } = renderHook(() => useVercelDeploymentList(), { wrapper });
    await waitFor(() => expect(result.current.data?.items).toHaveLength(20));
    expect(urls("/v7/deployments")).toHaveLength(asked);
    expect(result.current.data?.items[0].uid).toBe(asked === 0 ? "dpl_100" : "dpl_0");
  });
});

describe("actions and invalidation", () => {
  beforeEach(() => useAppStore.getState().setToken("vercel", "t"));

  it("invalidating ['vercel','deployments'] refreshes the plain and the paged lists", async () => {
    recorder.route(() => fakeResponse(200, page(0, 3)));
    const { result } = renderHook(() => ({ plain: useVercelDeployments(), paged: useVercelDeploymentList(), invalidate: useInvalidate() }), {
      wrapper,
    });
    await waitFor(() => expect(result.current.plain.isSuccess && result.current.paged.isSuccess).toBe(true));
    recorder.requests.length = 0;
    await act(() => result.current.invalidate(["vercel", "deployments"]));
    expect(urls("/v7/deployments").sort()).toEqual([
      `${__TORVANE_ORIGINS__.vercel}/v7/deployments?limit=100`,
      `${__TORVANE_ORIGINS__.vercel}/v7/deployments?limit=20`,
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

  it.each([
    { name: "a console's Refresh", act: (r: Refreshers) => r.invalidate(["vercel"]), forgotten: ["vercel"] },
    { name: "the dashboard's Refresh", act: (r: Refreshers) => r.invalidate(), forgotten: Object.keys(PROVIDER_APIS) },
    { name: "the error panel's Retry", act: (r: Refreshers) => retryQuery("vercel", r.deployments), forgotten: ["vercel"] },
  ])("$name forgets the provider's back-off before it asks again, keeping its rung", async ({ act: press, forgotten }) => {
    recorder.route(() => fakeResponse(200, page(0, 1)));
    const { result } = renderHook(() => ({ invalidate: useInvalidate(), deployments: useVercelDeployments() }), { wrapper });
    await waitFor(() => expect(result.current.deployments.isSuccess).toBe(true));
    const origins = Object.entries(PROVIDER_APIS).map(([id, api]) => [id, originKey(api)] as const);
    for (const [, key] of origins) documentBackoff.set(key, { until: Date.now() + 60_000, backoffIndex: 2 });
    const asked = recorder.requests.length;
    const forgottenWhenAsked: string[][] = [];
    recorder.route(() => {
      forgottenWhenAsked.push(origins.filter(([, key]) => documentBackoff.get(key)?.until === 0).map(([id]) => id));
      return fakeResponse(200, page(0, 1));
    });
    await act(() => press(result.current));
    expect(forgottenWhenAsked).toEqual([forgotten]);
    expect(recorder.requests.length).toBe(asked + 1);
    expect(new Set([...documentBackoff.values()].map((entry) => entry.backoffIndex))).toEqual(new Set([2]));
  });

  it("a failed action refreshes nothing and passes its error on, without retrying", async () => {
    recorder.route((r) => (r.method === "POST" ? fakeResponse(409, "taken") : fakeResponse(200, { projects: [] })));
    const { result } = renderHook(() => useVercelCreateProject(), { wrapper });
    await act(() => expect(result.current.mutateAsync({ name: "web" })).rejects.toThrow("Vercel create project 409: taken"));
    expect(recorder.requests.map((r) => r.method)).toEqual(["POST"]);
  });
});

describe("the map of provider data", () => {
  const on = { token: "t", tag: "TAG" };
  const off = { token: "", tag: "NONE" };
  interface Options {
    queryKey: readonly unknown[];
    staleTime?: unknown;
    refetchInterval?: unknown;
    enabled?: unknown;
  }
  const row = (name: string, make: (t: typeof on) => Options, key: unknown[], stale?: number, poll?: number, needs?: (t: typeof on) => Options) =>
    ({ name, make, key, stale, poll, needs });

  // Each definition: its key, stale and poll times in seconds (absent = the cache's defaults), and
  // for those with a required argument, the same definition without it.
  const table = [
    row("useVercelDeployments", (t) => vercelQueries.deployments(t), ["vercel", "deployments", "TAG", 20], 30, 60),
    row("useVercelDeploymentList", (t) => vercelQueries.deploymentList(t), ["vercel", "deployments", "paginated", "TAG"], undefined, 60),
    row("useVercelDeployment", (t) => vercelQueries.deployment(t, "d"), ["vercel", "deployment", "TAG", "d"], 30, undefined, (t) => vercelQueries.deployment(t)),
    row("useVercelDeploymentEvents", (t) => vercelQueries.deploymentEvents(t, "d"), ["vercel", "deployment-events", "TAG", "d"], 60, 30, (t) => vercelQueries.deploymentEvents(t)),
    row("useVercelDeploymentAliases", (t) => vercelQueries.deploymentAliases(t, "d"), ["vercel", "deployment-aliases", "TAG", "d"], 60, undefined, (t) => vercelQueries.deploymentAliases(t)),
    row("useVercelDeploymentLogs", (t) => vercelQueries.deploymentLogs(t, "d"), ["vercel", "deployment-logs", "TAG", "d"], 60, 30, (t) => vercelQueries.deploymentLogs(t)),
    row("useVercelProjects", (t) => vercelQueries.projects(t), ["vercel", "projects", "TAG"], 60, 120),
    row("useVercelProject", (t) => vercelQueries.project(t, "p"), ["vercel", "project", "TAG", "p"], 60, undefined, (t) => vercelQueries.project(t)),
    row("useVercelProjectDomains", (t) => vercelQueries.projectDomains(t, "p"), ["vercel", "project-domains", "TAG", "p"], 120, undefined, (t) => vercelQueries.projectDomains(t)),
    row("useVercelProjectEnv", (t) => vercelQueries.projectEnv(t, "p"), ["vercel", "project-env", "TAG", "p"], 120, undefined, (t) => vercelQueries.projectEnv(t)),
    row("useVercelProjectWebhooks", (t) => vercelQueries.projectWebhooks(t, "p"), ["vercel", "project-webhooks", "TAG", "p"], 120, undefined, (t) => vercelQueries.projectWebhooks(t)),
    row("useVercelUser", (t) => vercelQueries.user(t), ["vercel", "user", "TAG"], 300),
    row("useVercelTeams", (t) => vercelQueries.teams(t), ["vercel", "teams", "TAG"], 300),
    row("useVercelTeamMembers", (t) => vercelQueries.teamMembers(t, "team"), ["vercel", "team-members", "TAG", "team"], 120, undefined, (t) => vercelQueries.teamMembers(t)),
    row("useVercelGitNamespaces", (t) => vercelQueries.gitNamespaces(t), ["vercel", "git-namespaces", "TAG"]),
    row("useVercelGitRepos", (t) => vercelQueries.gitRepos(t, 7), ["vercel", "git-repos", "TAG", 7], undefined, undefined, (t) => vercelQueries.gitRepos(t)),
    row("useRenderServices", (t) => renderQueries.services(t), ["render", "services", "TAG"], undefined, 60),
    row("useRenderService", (t) => renderQueries.service(t, "s"), ["render", "service", "s", "TAG"], 30, undefined, (t) => renderQueries.service(t)),
    row("useRenderDeploys", (t) => renderQueries.deploys(t, "s"), ["render", "deployments", "s", 5, "TAG"], undefined, 120, (t) => renderQueries.deploys(t)),
    row("useRenderOwner", (t) => renderQueries.owner(t), ["render", "owner", "TAG"], undefined, 300),
    row("useRenderEnvVars", (t) => renderQueries.envVars(t, "s"), ["render", "envvars", "s", "TAG"], 60, undefined, (t) => renderQueries.envVars(t)),
    row("useRenderCustomDomains", (t) => renderQueries.customDomains(t, "s"), ["render", "customdomains", "s", "TAG"], 60, undefined, (t) => renderQueries.customDomains(t)),
    row("useResendEmails", (t) => resendQueries.emails(t), ["resend", "emails", 20, "TAG"], undefined, 60),
    row("useResendDomains", (t) => resendQueries.domains(t), ["resend", "domains", "TAG"], undefined, 300),
    row("useResendApiKeys", (t) => resendQueries.apiKeys(t), ["resend", "apikeys", "TAG"], 120),
    row("useResendAudiences", (t) => resendQueries.audiences(t), ["resend", "audiences", "TAG"], 120),
    row("useKoyebApps", (t) => koyebQueries.apps(t), ["koyeb", "apps", "TAG"], undefined, 60),
    row("useKoyebServices", (t) => koyebQueries.services(t), ["koyeb", "services", "TAG"], undefined, 60),
    row("useKoyebService", (t) => koyebQueries.service(t, "s"), ["koyeb", "service", "s", "TAG"], 30, undefined, (t) => koyebQueries.service(t)),
    row("useKoyebServiceDeployments", (t) => koyebQueries.serviceDeployments(t, "s"), ["koyeb", "deployments", "s", "TAG"], undefined, 120, (t) => koyebQueries.serviceDeployments(t)),
    row("useKoyebAllDeployments", (t) => koyebQueries.allDeployments(t), ["koyeb", "allDeployments", "TAG"], undefined, 60),
    row("useKoyebInstances", (t) => koyebQueries.instances(t, "s"), ["koyeb", "instances", "s", "TAG"], undefined, 60, (t) => koyebQueries.instances(t)),
    row("useKoyebDomains", (t) => koyebQueries.domains(t, "a"), ["koyeb", "domains", "a", "TAG"], 120),
    row("useKoyebSecrets", (t) => koyebQueries.secrets(t), ["koyeb", "secrets", "TAG"], undefined, 120),
    row("useKoyebRegions", (t) => koyebQueries.regions(t), ["koyeb", "regions", "TAG"], 300),
    row("useGithubUser", (t) => githubQueries.user(t), ["github", "user", "TAG"], 300),
    row("useGithubRepos", (t) => githubQueries.repos(t), ["github", "repos", "TAG"], 300),
  ];

  /** The poll of a definition while its entry holds data: its own interval, or none (the cache's default). */
  const pollOf = ({ refetchInterval }: Options) =>
    typeof refetchInterval === "function" ? refetchInterval({ state: { status: "success", error: null } }) : refetchInterval;

  it.each(table)("$name: key, stale and poll times, enabled only with a token and its arguments", ({ make, key, stale, poll, needs }) => {
    const options = make(on);
    expect([options.queryKey, options.staleTime, pollOf(options), options.enabled]).toEqual([
      key,
      stale === undefined ? undefined : stale * 1000,
      poll === undefined ? undefined : poll * 1000,
      true,
    ]);
    expect(make(off).enabled).toBe(false);
    if (needs) expect(needs(on).enabled).toBe(false);
  });

  it("keys branches by the repository alone, enabled by it", () => {
    expect([githubQueries.branches("o/r").queryKey, githubQueries.branches("o/r").staleTime, githubQueries.branches("o/r").enabled]).toEqual([
      ["github", "branches", "o/r"],
      120_000,
      true,
    ]);
    expect(githubQueries.branches().enabled).toBe(false);
    expect(koyebQueries.domains(on).enabled).toBe(true);
  });

  const tags = { vercel: "v", render: "r", koyeb: "k" } as const;
  const tagged = (provider: keyof typeof tags) => tokenTag(tags[provider]);
  it.each([
    { name: "useVercelRedeploy", use: useVercelRedeploy, arg: "dpl_1", keys: () => [["vercel", "deployments"]] },
    { name: "useVercelCancelDeployment", use: useVercelCancelDeployment, arg: "dpl_1", keys: () => [["vercel", "deployments"]] },
    {
      name: "useVercelAddEnv",
      use: useVercelAddEnv,
      arg: { projectId: "prj", variable: { key: "K", value: "v", target: ["production"], type: "encrypted" } },
      keys: () => [["vercel", "project-env", tagged("vercel"), "prj"]],
    },
    { name: "useVercelDeleteEnv", use: useVercelDeleteEnv, arg: { projectId: "prj", envId: "e" }, keys: () => [["vercel", "project-env", tagged("vercel"), "prj"]] },
    { name: "useVercelCreateProject", use: useVercelCreateProject, arg: { name: "web" }, keys: () => [["vercel", "projects", tagged("vercel")]] },
    { name: "useRenderDeploy", use: useRenderDeploy, arg: "srv", keys: () => [["render", "deployments"]] },
    { name: "useRenderSuspend", use: useRenderSuspend, arg: "srv", keys: () => [["render", "services"]] },
    { name: "useRenderResume", use: useRenderResume, arg: "srv", keys: () => [["render", "services"]] },
    { name: "useRenderCancelDeploy", use: useRenderCancelDeploy, arg: { serviceId: "srv", deployId: "dep" }, keys: () => [["render", "deployments"]] },
    {
      name: "useRenderCreateService",
      use: useRenderCreateService,
      arg: { type: "static_site", name: "docs", ownerId: "tea", repo: "r", branch: "main", plan: "", region: "" },
      keys: () => [["render", "services", tagged("render")]],
    },
    { name: "useKoyebCreateSecret", use: useKoyebCreateSecret, arg: { name: "N", value: "v" }, keys: () => [["koyeb", "secrets", tagged("koyeb")]] },
    { name: "useKoyebDeleteSecret", use: useKoyebDeleteSecret, arg: "sec", keys: () => [["koyeb", "secrets", tagged("koyeb")]] },
    { name: "useKoyebRedeploy", use: useKoyebRedeploy, arg: "svc", keys: () => [["koyeb", "deployments"]] },
    { name: "useKoyebPause", use: useKoyebPause, arg: "svc", keys: () => [["koyeb", "services"]] },
    { name: "useKoyebResume", use: useKoyebResume, arg: "svc", keys: () => [["koyeb", "services"]] },
    { name: "useKoyebCancelDeployment", use: useKoyebCancelDeployment, arg: "dep", keys: () => [["koyeb", "deployments"], ["koyeb", "allDeployments"]] },
    { name: "useKoyebCreateApp", use: useKoyebCreateApp, arg: { name: "shop" }, keys: () => [["koyeb", "apps", tagged("koyeb")]] },
  ] as Array<{ name: string; use: () => { mutateAsync: (arg: never) => Promise<unknown> }; arg: unknown; keys: () => unknown[][] }>)(
    "$name refreshes its keys after the write",
    async ({ use, arg, keys }) => {
      useAppStore.getState().setTokens({ vercel: tags.vercel, render: tags.render, resend: "", koyeb: tags.koyeb, github: "" });
      const invalidated = vi.spyOn(client, "invalidateQueries");
      // Creates answer the created record; the other writes' answers are not read.
      recorder.answer(200, { secret: { id: "sec" }, app: { id: "app" } });
      const { result } = renderHook(() => use(), { wrapper });
      await act(() => result.current.mutateAsync(arg as never));
      expect(invalidated.mock.calls.map(([filters]) => filters?.queryKey)).toEqual(keys());
    },
  );

  it("holds listings whole, hands views their items and tells whether the provider has more", async () => {
    useAppStore.getState().setToken("render", "r");
    recorder.answer(200, Array.from({ length: 100 }, (_, i) => ({ cursor: `c${i}`, service: { id: `s${i}` } })));
    const { result } = renderHook(() => ({ items: useRenderServices(), more: useListMore(renderQueries.services({ token: "r", tag: tokenTag("r") })) }), { wrapper });
    await waitFor(() => expect(result.current.items.data).toHaveLength(1000));
    expect(result.current.more).toBe(true);
    expect(client.getQueryData<{ items: unknown[]; more: boolean }>(["render", "services", tokenTag("r")])?.more).toBe(true);
  });
});
