import { cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../core/appStore";
import { useVercelDeployment, useVercelProject, useVercelProjectEnv, useVercelProjects } from "./queries";
import { QUERY_CACHE_STORAGE_KEY, QueryProvider, createQueryClient } from "./queryClient";
import { fakeResponse } from "./testing/fakeResponse";
import { recorder } from "./testing/recordingTransport";
import deploymentGet from "./testing/samples/vercel/deployment-get.json";
import projectEnv from "./testing/samples/vercel/project-env.json";
import projectGet from "./testing/samples/vercel/project-get.json";
import projectsList from "./testing/samples/vercel/projects-list.json";

vi.mock("./rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("./testing/recordingTransport")).recorder.fetch }));

// Project and deployment objects carry the project's variables, values included.
const ENV = projectEnv.envs.map((e, i) => ({ ...e, value: `${e.value}-leak-${i}` }));
const withEnv = <T extends object>(doc: T) => ({ ...doc, env: ENV, build: { env: ENV } });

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
    const wrapper = ({ children }: { children: ReactNode }) => <QueryProvider client={client}>{children}</QueryProvider>;
    const { result } = renderHook(
      () => [useVercelProjects(), useVercelProject("prj_1"), useVercelDeployment("dpl_1"), useVercelProjectEnv("prj_1")].map((q) => q.isSuccess),
      { wrapper },
    );
    await waitFor(() => expect(result.current).toEqual([true, true, true, true]));
    await waitFor(() => expect(localStorage.getItem(QUERY_CACHE_STORAGE_KEY)).toContain(projectGet.latestDeployments[0].id), { timeout: 3000 });
    const text = localStorage.getItem(QUERY_CACHE_STORAGE_KEY)!;
    expect(text).toContain("marketing-site");
    for (const { value } of ENV) expect(text).not.toContain(value);
    client.clear();
  });
});
