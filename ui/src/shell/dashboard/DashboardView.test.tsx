import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import { Profiler } from "react";
import { afterEach, beforeAll, beforeEach, expect, it, vi } from "vitest";
import { useTokenAttention } from "../../alerting/tokenAttention";
import { resetAppStore, useAppStore } from "../../core/appStore";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import { prefetchDashboard } from "./dashboardQueries";
import { DashboardView } from "./DashboardView";
import * as summaries from "./summaries";

const fetchMock = vi.hoisted(() => vi.fn<(url: string) => Promise<HttpResponse>>());
vi.mock("../../providers/rateLimitedFetch", () => ({ rateLimitedFetch: fetchMock }));
vi.mock("./summaries", async (importOriginal) => {
  const actual = await importOriginal<typeof import("./summaries")>();
  return { ...actual, summarizeRender: vi.fn(actual.summarizeRender) };
});

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
beforeEach(() => {
  resetAppStore();
  fetchMock.mockReset();
});
afterEach(cleanup);

function showDashboard(client = new QueryClient({ defaultOptions: { queries: { retry: false } } })) {
  return render(
    <QueryClientProvider client={client}>
      <DashboardView />
    </QueryClientProvider>,
  );
}

it("shows a loading card for each configured provider until its first answer", async () => {
  const answers: Record<string, (response: HttpResponse) => void> = {};
  fetchMock.mockImplementation((url) => new Promise((resolve) => (answers[url] = resolve)));
  useAppStore.getState().setTokens({ vercel: "v", render: "r", resend: "", koyeb: "k", github: "" });
  const { container } = showDashboard();

  await waitFor(() => expect(screen.getAllByText("Cargando...")).toHaveLength(3));
  expect(container.querySelector('[data-provider="resend"]')!.textContent).toContain("Not configured");
  expect(container.querySelectorAll(".shimmer")).toHaveLength(6);

  answers[`${__TORVANE_ORIGINS__.render}/v1/services?limit=100`](fakeResponse(200, [{ service: { id: "s1", name: "api", suspended: "suspended" } }]));
  await screen.findByText("1 servicio(s) suspendido(s) por cuota");
  expect(screen.getByText("Render: 1 servicio(s) suspendido(s)")).toBeTruthy();
  expect(screen.getAllByText("Cargando...")).toHaveLength(2);
});

it("reads its relative times again as the clock moves, without a new fetch, and draws nothing while they read the same", async () => {
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
  try {
    const start = Date.parse("2024-05-01T12:00:00Z");
    vi.setSystemTime(start);
    fetchMock
      .mockResolvedValueOnce(fakeResponse(200, { deployments: [{ uid: "d1", name: "web", createdAt: start - 300_000, readyState: "READY" }] }))
      .mockImplementation(() => new Promise(() => {}));
    useAppStore.getState().setTokens({ vercel: "v", render: "", resend: "", koyeb: "", github: "" });
    let commits = 0;
    const { container } = render(
      <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
        <Profiler id="dashboard" onRender={() => commits++}>
          <DashboardView />
        </Profiler>
      </QueryClientProvider>,
    );
    const updated = () => container.querySelector(".dashboard__updated")!.textContent!.trim();
    const vercelCard = () => container.querySelector('[data-provider="vercel"]')!.textContent;

    await waitFor(() => expect(updated()).toBe("Actualizado hace un momento"));
    expect(vercelCard()).toContain("Último: web · hace 5m");

    // Half a minute on, every text still reads the same: the tick draws nothing.
    const before = commits;
    act(() => vi.advanceTimersByTime(30_000));
    expect(commits).toBe(before);

    // The "hace …" texts move on their own; the rest of the view is not drawn again for them.
    const viewDraws = vi.mocked(summaries.summarizeRender).mock.calls.length;
    act(() => vi.advanceTimersByTime(90_000));
    expect(updated()).toBe("Actualizado hace 2m");
    expect(vercelCard()).toContain("Último: web · hace 7m");
    expect(container.querySelector('[data-provider="vercel"] .status-card__corner')!.textContent).toBe("hace 7m");
    expect(vi.mocked(summaries.summarizeRender).mock.calls.length).toBe(viewDraws);
  } finally {
    vi.useRealTimers();
  }
});

it("asks for the token of a provider that refuses it instead of showing it healthy with no data", async () => {
  fetchMock.mockImplementation(async () => fakeResponse(200, { deployments: [] }));
  useAppStore.getState().setTokens({ vercel: "v", render: "", resend: "", koyeb: "", github: "" });
  useTokenAttention.setState({ attention: { ...useTokenAttention.getState().attention, vercel: true } });
  try {
    const { container } = showDashboard();
    const card = () => container.querySelector('[data-provider="vercel"]')!.textContent;
    await waitFor(() => expect(card()).toContain("Token needs attention"));
    expect(card()).not.toContain("Healthy");
  } finally {
    useTokenAttention.getState().clear("vercel");
  }
});

it("joins the start-up fetches instead of asking again, and asks nothing of unconfigured providers", async () => {
  fetchMock.mockImplementation(() => new Promise(() => {}));
  useAppStore.getState().setTokens({ vercel: "v", render: "r", resend: "s", koyeb: "", github: "g" });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  prefetchDashboard(client, useAppStore.getState());
  const prefetched = fetchMock.mock.calls.map(([url]) => url);
  const providerOf = (url: string) => Object.entries(__TORVANE_ORIGINS__).find(([, origin]) => url.startsWith(origin))?.[0];
  expect(prefetched.map(providerOf).sort()).toEqual(["render", "resend", "vercel"]);

  showDashboard(client);
  await waitFor(() => expect(screen.getAllByText("Cargando...")).toHaveLength(3));
  expect(fetchMock.mock.calls.map(([url]) => url)).toEqual(prefetched);
});

it("draws only its freshness line and button for a poll that brings the same data, and the whole view when the data changes", async () => {
  let services = [{ service: { id: "s1", name: "api", suspended: "not_suspended" } }];
  fetchMock.mockImplementation(async (url) =>
    url.includes("/v6/deployments") ? fakeResponse(200, { deployments: [] }) : fakeResponse(200, services),
  );
  useAppStore.getState().setTokens({ vercel: "v", render: "r", resend: "", koyeb: "", github: "" });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const { container } = showDashboard(client);
  const renderCard = () => container.querySelector('[data-provider="render"]')!.textContent;
  const spinning = () => container.querySelector(".dashboard__spinning") !== null;
  await waitFor(() => expect(renderCard()).toContain("1 / 1 activos"));
  const drawsOfView = () => vi.mocked(summaries.summarizeRender).mock.calls.length;

  const before = drawsOfView();
  const asked = fetchMock.mock.calls.length;
  await act(() => client.refetchQueries());
  await waitFor(() => expect(spinning()).toBe(false));
  expect(fetchMock.mock.calls.length).toBe(asked + 2);
  expect(drawsOfView()).toBe(before);

  services = [{ service: { id: "s1", name: "api", suspended: "suspended" } }];
  await act(() => client.refetchQueries());
  await screen.findByText("1 servicio(s) suspendido(s) por cuota");
  expect(drawsOfView()).toBeGreaterThan(before);
});
