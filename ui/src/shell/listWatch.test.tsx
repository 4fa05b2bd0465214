import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../core/appStore";
import { PROVIDER_IDS } from "../core/providers";
import { dashboardQueries } from "./dashboard/dashboardQueries";
import { ListWatch } from "./ListWatch";

vi.mock("../providers/rateLimitedFetch", () => ({ rateLimitedFetch: () => new Promise(() => {}) }));

beforeEach(() => {
  resetAppStore();
  useAppStore.getState().setTokens({ vercel: "v", render: "r", resend: "s", koyeb: "k", github: "g" });
});
afterEach(cleanup);

/** The providers some observed entry belongs to. */
const observedProviders = (client: QueryClient) =>
  new Set(client.getQueryCache().findAll({ type: "active" }).map((query) => query.queryKey[0]));

it("keeps an observer on every dashboard listing and on a list of every provider the feed reads, with no view shown", () => {
  const client = new QueryClient();
  render(
    <QueryClientProvider client={client}>
      <ListWatch />
    </QueryClientProvider>,
  );
  for (const { queryKey } of dashboardQueries(useAppStore.getState())) expect(client.getQueryCache().find({ queryKey })?.getObserversCount(), String(queryKey)).toBeGreaterThan(0);
  expect(observedProviders(client)).toEqual(new Set(PROVIDER_IDS));
  cleanup();
  expect(observedProviders(client).size).toBe(0);
});
