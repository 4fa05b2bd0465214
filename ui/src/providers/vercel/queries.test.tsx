import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { newerSince, nextPageUntil, useVercelAddEnv, useVercelDeployment, useVercelProject, useVercelProjectEnv, useVercelProjects } from "../queries";
import type { VercelDeployment } from "./client";
import { QUERY_CACHE_STORAGE_KEY, QueryProvider, createQueryClient } from "../queryClient";
import { fakeResponse } from "../testing/fakeResponse";
import { recorder } from "../testing/recordingTransport";
import deploymentGet from "../testing/samples/vercel/deployment-get.json";
import projectEnv from "../testing/samples/vercel/project-env.json";
import projectGet from "../testing/samples/vercel/project-get.json";
import projectsList from "../testing/samples/vercel/projects-list.json";

vi.mock("../rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch }));

// Project and deployment objects carry the project's variables, values included.
const ENV = projectEnv.envs.map((e, i) => ({ ...e, value: `${e.value}-leak-${i}` }));
const withEnv = <T extends object>(doc: T) => ({ ...doc, env: ENV, build: { env: ENV } });

const wrapperOf = (client: ReturnType<typeof createQueryClient>) =>
  function Wrapper({ children }: { children: ReactNode }) {
    return <QueryProvider client={client}>{children}</QueryProvider>;
  };

beforeEach(() => {
  localStorage.clear();
  recorder.reset();
  resetAppStore();
  useAppStore.getState().setToken("vercel", "vercel-token");
});
afterEach(cleanup);

describe("Vercel data in the persisted snapshot", () => {
  it("holds no value of any environment variable the answers carried", async () => {
    recorder.route((r) => {
      if (r.url.includes("/env")) return fakeResponse(200, { ...projectEnv, envs: ENV });
      if (r.url.includes("/deployments/")) return fakeResponse(200, withEnv(deploymentGet));
      if (r.url.includes("/projects/")) return fakeResponse(200, withEnv(projectGet));
      return fakeResponse(200, { ...projectsList, projects: projectsList.projects.map(withEnv) });
    });
    const client = createQueryClient();
    const { result } = renderHook(
      () => [useVercelProjects(), useVercelProject("prj_1"), useVercelDeployment("dpl_1"), useVercelProjectEnv("prj_1")].map((q) => q.isSuccess),
      { wrapper: wrapperOf(client) },
    );
    await waitFor(() => expect(result.current).toEqual([true, true, true, true]));
    await waitFor(() => expect(localStorage.getItem(QUERY_CACHE_STORAGE_KEY)).toContain(projectGet.latestDeployments[0].id), { timeout: 3000 });
    const text = localStorage.getItem(QUERY_CACHE_STORAGE_KEY)!;
    expect(text).toContain("marketing-site");
    for (const { value } of ENV) expect(text).not.toContain(value);
    client.clear();
  });
});

describe("Vercel team scope", () => {
  it("reads the chosen team's data as another account's, and refreshes it after a write", async () => {
    recorder.route((r) => {
      if (r.method === "POST") return fakeResponse(201, { created: {}, failed: [] });
      const team = new URL(r.url).searchParams.get("teamId") ?? "own";
      return fakeResponse(200, { envs: [{ id: `env_${team}`, key: team, value: "", type: "plain", target: ["production"] }] });
    });
    const client = createQueryClient();
    const { result } = renderHook(() => ({ env: useVercelProjectEnv("prj_1"), add: useVercelAddEnv() }), { wrapper: wrapperOf(client) });
    await waitFor(() => expect(result.current.env.data?.[0].key).toBe("own"));

    act(() => useAppStore.getState().setVercelTeamId("team_acme"));
    expect(result.current.env.data).toBeUndefined();
    await waitFor(() => expect(result.current.env.data?.[0].key).toBe("team_acme"));

    const variable = { key: "K", value: "v", target: ["preview"] as ["preview"], type: "plain" as const };
    const before = recorder.requests.length;
    await act(() => result.current.add.mutateAsync({ projectId: "prj_1", variable }));
    expect(recorder.requests.slice(before).map((r) => `${r.method} ${new URL(r.url).pathname}${new URL(r.url).search}`)).toEqual([
      "POST /v10/projects/prj_1/env?teamId=team_acme",
      "GET /v10/projects/prj_1/env?teamId=team_acme",
    ]);
    client.clear();
  });
});

describe("next page of deployments", () => {
  const deployments = (count: number) => Array.from({ length: count }, (_, i) => ({ createdAt: 100 - i }) as VercelDeployment);
  it.each([
    ["the provider's next cursor", { deployments: deployments(20), pagination: { next: 42 } }, 42],
    ["its end of the list, even after a full page", { deployments: deployments(20), pagination: { next: null } }, undefined],
    ["a full page without pagination: its last createdAt", { deployments: deployments(20) }, 81],
    ["a short page without pagination: the end", { deployments: deployments(19) }, undefined],
  ])("follows %s", (_name, page, expected) => {
    expect(nextPageUntil(page)).toBe(expected);
  });
});

describe("the newer part of the held deployments a poll asks for", () => {
  const held = (...states: string[]) => states.map((readyState, i) => ({ uid: `d${i}`, createdAt: 100 - i * 10, readyState }) as VercelDeployment);
  it.each([
    ["everything ended: after the newest", held("READY", "ERROR", "READY"), 99],
    ["one still building: from it on, so that its end is read", held("READY", "BUILDING", "READY"), 89],
    ["several on their way: from the oldest of them", held("QUEUED", "READY", "INITIALIZING"), 79],
    ["one waiting to be let through goes nowhere by itself", held("READY", "BLOCKED"), 99],
    ["one building far back is left to the whole read", held("READY", ...Array<string>(49).fill("READY"), "BUILDING"), 99],
  ])("%s", (_name, list, since) => expect(newerSince(list)).toBe(since));
});
