import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../core/appStore";
import { createQueryClient } from "../providers/queryClient";
import { fakeResponse } from "../providers/testing/fakeResponse";
import { recorder } from "../providers/testing/recordingTransport";
import { newEdge, newNode, testStore } from "./testing";
import { useProviderStates } from "./useProviderStates";
import { findWorkflow } from "./workflowStore";

vi.mock("../providers/rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../providers/testing/recordingTransport")).recorder.fetch }));

let client: QueryClient;
const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;

beforeEach(() => {
  recorder.reset();
  resetAppStore();
  client = createQueryClient();
});
afterEach(() => {
  cleanup();
  client.clear();
});

it("gives provider nodes without an endpoint their provider's state, and asks nothing for providers not on the canvas", async () => {
  useAppStore.getState().setTokens({ vercel: "", render: "rnd_t", resend: "", koyeb: "koy_t", github: "gh_t" });
  recorder.route(({ url }) => {
    if (url.includes("/services/srv-1/deploys")) return fakeResponse(200, [{ deploy: { id: "d2", status: "update_failed" } }, { deploy: { id: "d1", status: "live" } }]);
    if (url.includes("/services")) return fakeResponse(200, [{ service: { id: "srv-1", name: "api", suspended: "not_suspended" }, cursor: "c" }]);
    return fakeResponse(404, {});
  });
  const t = testStore();
  const id = t.store.getState().createWorkflow("W");
  const api = t.store.getState().addNode(id, newNode({ resourceId: "srv-1" }));
  const repo = t.store.getState().addNode(id, newNode({ provider: "github", resourceType: "github_repo", resourceId: "7" }));
  const edge = t.store.getState().addEdge(id, newEdge(api, repo));
  const workflow = () => findWorkflow(t.store.getState(), id)!;

  renderHook(() => useProviderStates(workflow(), t.store), { wrapper });
  // The newest deploy failed while an older one is still live.
  await waitFor(() => expect(workflow().nodes[0].health).toBe("degraded"));

  expect(workflow().nodes[0].lastChecked).not.toBeNull();
  expect(workflow().nodes.find((n) => n.id === repo)!.health).toBe("unknown");
  expect(workflow().edges.find((e) => e.id === edge)!.edgeStatus).toBe("degraded");
  // Koyeb has a token but no node here; GitHub's repository has no state to ask for.
  expect(recorder.requests.every(({ url }) => url.startsWith(__TORVANE_ORIGINS__.render))).toBe(true);
});
