import { QueryClient, QueryClientProvider, type QueryKey } from "@tanstack/react-query";
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import { Profiler } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { useTokenAttention } from "../../alerting/tokenAttention";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { startOfLocalDay } from "../../core/localDay";
import { RENDER_RECENT_DEPLOYS, renderQueries, taggedTokenOf } from "../../providers/queries";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { ProviderError } from "../../providers/failure";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import { failed, listing, loaded, seededClient, seedQueries, stale, type Seed } from "../../providers/testing/queryStates";
import { CARDS } from "./cards";
import { dashboardQueries, prefetchDashboard } from "./dashboardQueries";
import { DashboardView } from "./DashboardView";
import * as renderSummary from "../../providers/render/summary";

const fetchMock = vi.hoisted(() => vi.fn<(url: string) => Promise<HttpResponse>>());
vi.mock("../../providers/rateLimitedFetch", () => ({ rateLimitedFetch: fetchMock }));
// The Render card's summary is made once per draw of the view: its calls count the draws.
vi.mock("../../providers/render/summary", async (importOriginal) => {
  const actual = await importOriginal<typeof import("../../providers/render/summary")>();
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
  // The card waits for the service's deploys too: they tell whether its newest one failed.
  const deploys = `${__TORVANE_ORIGINS__.render}/v1/services/s1/deploys?limit=10`;
  await waitFor(() => expect(answers[deploys]).toBeDefined());
  expect(screen.getAllByText("Cargando...")).toHaveLength(3);
  answers[deploys](fakeResponse(200, [{ deploy: { id: "d1", status: "live", createdAt: new Date().toISOString() } }]));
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
    const viewDraws = vi.mocked(renderSummary.summarizeRender).mock.calls.length;
    act(() => vi.advanceTimersByTime(90_000));
    expect(updated()).toBe("Actualizado hace 2m");
    expect(vercelCard()).toContain("Último: web · hace 7m");
    expect(container.querySelector('[data-provider="vercel"] .status-card__corner')!.textContent).toBe("hace 7m");
    expect(vi.mocked(renderSummary.summarizeRender).mock.calls.length).toBe(viewDraws);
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
  // Each prefetched listing is asked once; the one read beyond them is the feed's watch of the
  // GitHub runs, which has no card to prefetch for.
  const asked = fetchMock.mock.calls.map(([url]) => url as string);
  expect(asked.filter((url) => prefetched.includes(url))).toEqual(prefetched);
  expect(asked.filter((url) => !prefetched.includes(url)).map(providerOf)).toEqual(["github"]);
});

it("draws only its freshness line and button for a poll that brings the same data, and the whole view when the data changes", async () => {
  let services = [{ service: { id: "s1", name: "api", suspended: "not_suspended" } }];
  fetchMock.mockImplementation(async (url) =>
    url.includes("/v6/deployments") ? fakeResponse(200, { deployments: [] }) : url.includes("/deploys") ? fakeResponse(200, []) : fakeResponse(200, services),
  );
  useAppStore.getState().setTokens({ vercel: "v", render: "r", resend: "", koyeb: "", github: "" });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const { container } = showDashboard(client);
  const renderCard = () => container.querySelector('[data-provider="render"]')!.textContent;
  const spinning = () => container.querySelector(".dashboard__spinning") !== null;
  await waitFor(() => expect(renderCard()).toContain("1 / 1 activos"));
  const drawsOfView = () => vi.mocked(renderSummary.summarizeRender).mock.calls.length;

  const before = drawsOfView();
  const asked = fetchMock.mock.calls.length;
  await act(() => client.refetchQueries());
  await waitFor(() => expect(spinning()).toBe(false));
  expect(fetchMock.mock.calls.length).toBe(asked + 3);
  expect(drawsOfView()).toBe(before);

  services = [{ service: { id: "s1", name: "api", suspended: "suspended" } }];
  await act(() => client.refetchQueries());
  await screen.findByText("1 servicio(s) suspendido(s) por cuota");
  expect(drawsOfView()).toBeGreaterThan(before);
});

/** The cards in their order on the dashboard. */
const CARD_PROVIDERS = ["vercel", "render", "resend", "koyeb"] as const;
type CardProvider = (typeof CARD_PROVIDERS)[number];

it("draws one card per provider that has one, in the table's order", () => {
  expect(CARDS.map(({ provider }) => provider)).toEqual(CARD_PROVIDERS);
  const { container } = showDashboard();
  expect([...container.querySelectorAll(".status-card")].map((card) => card.getAttribute("data-provider"))).toEqual(CARD_PROVIDERS);
});

describe("a provider that fails", () => {
  const FIXTURES: Record<CardProvider, unknown> = {
    // Local midnight is today at any hour the tests run.
    vercel: [{ uid: "d1", name: "web", createdAt: startOfLocalDay(Date.now()), readyState: "READY" }],
    render: listing([{ id: "s1", name: "api", suspended: "not_suspended", updatedAt: new Date().toISOString() }]),
    resend: listing([{ id: "e1", to: ["ana@example.com"], subject: "Hola", created_at: new Date().toISOString(), last_event: "delivered" }]),
    koyeb: listing([{ id: "k1", name: "api", status: "HEALTHY", state: "HEALTHY", app_id: "a1", updated_at: new Date().toISOString() }]),
  };
  // What each card says of the fixture: its headline, then the line that says all is well.
  const LOADED: Record<CardProvider, { label: string; headline: string; line: string }> = {
    vercel: { label: "Healthy", headline: "1 deployments hoy", line: "Último: web" },
    render: { label: "Live", headline: "1 / 1 activos", line: "Todos los servicios operando correctamente" },
    resend: { label: "Operational", headline: "1 emails enviados", line: "Sin rebotes detectados hoy" },
    koyeb: { label: "Healthy", headline: "1 servicios healthy", line: "Todas las instancias operando con normalidad" },
  };
  const LABELS: Record<CardProvider, string> = { vercel: "Vercel", render: "Render", resend: "Resend", koyeb: "Koyeb" };
  const serverError = (provider: CardProvider) => new ProviderError(provider, { kind: "status", status: 500 }, `${provider} 500`);

  function showWith(seeds: Partial<Record<CardProvider, Seed>>, deploysSeed: Seed = loaded([])) {
    useAppStore.getState().setTokens({ vercel: "v", render: "r", resend: "s", koyeb: "k", github: "" });
    const client = seededClient();
    const keys = dashboardQueries(useAppStore.getState()).map((query) => query.queryKey);
    const serviceDeploys = renderQueries.deploys(taggedTokenOf("render", useAppStore.getState()), "s1", RENDER_RECENT_DEPLOYS).queryKey;
    seedQueries(client, [
      ...CARD_PROVIDERS.map((provider, i): [QueryKey, Seed] => [keys[i], seeds[provider] ?? loaded(FIXTURES[provider])]),
      [serviceDeploys, deploysSeed],
    ]);
    const view = showDashboard(client);
    const card = (provider: CardProvider) => view.container.querySelector(`.status-card[data-provider="${provider}"]`)!;
    return { ...view, card };
  }

  it.each(CARD_PROVIDERS)("%s: with nothing loaded, its card says the failure instead of an idle account", (provider) => {
    const { card } = showWith({ [provider]: failed(serverError(provider)) });
    const text = card(provider).textContent!;
    expect(text).toContain("Unavailable");
    expect(text).toContain("No se pudo conectar");
    expect(text).toContain(`${LABELS[provider]} respondió con el error 500.`);
    for (const said of Object.values(LOADED[provider])) expect(text).not.toContain(said);
    expect(text).not.toMatch(/\b0 /);
    expect(card(provider).classList.contains("status-card--error")).toBe(true);
  });

  it.each(CARD_PROVIDERS)("%s: over earlier data, its card keeps the figures and says since when", (provider) => {
    const { card } = showWith({ [provider]: stale(FIXTURES[provider], serverError(provider)) });
    const text = card(provider).textContent!;
    expect(text).toContain("Stale data");
    expect(text).toContain(LOADED[provider].headline);
    expect(text).toContain(`Datos de hace 5m · ${LABELS[provider]} respondió con el error 500.`);
    expect(text).not.toContain(LOADED[provider].line);
  });

  it("on a first start, the feed names the providers that failed and the traffic figures over them read unknown", () => {
    const { container } = showWith({ vercel: failed(serverError("vercel")), render: failed(serverError("render")) });
    const feed = container.querySelector(".recent-events")!.textContent!;
    expect(feed).toContain("No se pudo conectar con Vercel. Vercel respondió con el error 500.");
    expect(feed).toContain("No se pudo conectar con Render. Render respondió con el error 500.");
    expect(feed).not.toContain("Todos los servicios en monitoreo activo");

    const figures = Object.fromEntries(
      [...container.querySelectorAll(".traffic-lines div")].map((line) => [line.querySelector("dt")!.textContent, line.querySelector("dd")!.textContent]),
    );
    expect(figures).toEqual({ "Deployments activos": "—", "Servicios totales": "—", "Emails hoy": "1" });
    expect(container.querySelector(".traffic-note")!.textContent).toBe("Sin datos de Vercel y Render.");
    expect(container.querySelector('[data-provider="vercel"] .day-bars')).toBeNull();
  });

  it("tells of a Render service whose newest deploy failed on its card, in the banner and in the feed", () => {
    const failedDeploy = { id: "dep1", serviceId: "s1", state: "deploy_failed", status: "build_failed", createdAt: new Date().toISOString() };
    const { card, container } = showWith({}, loaded([failedDeploy]));
    const text = card("render").textContent!;
    expect(text).toContain("Failed");
    expect(text).toContain("0 / 1 activos");
    expect(text).toContain("1 servicio(s) con el último deploy fallido");
    expect(card("render").classList.contains("status-card--error")).toBe(true);
    expect(container.querySelector(".dashboard__banner strong")!.textContent).toBe("Render: 1 deploy(s) fallido(s)");
    expect(container.querySelector(".recent-events")!.textContent).toContain("Render — api deploy failed");
  });

  it("says nothing of failures while every provider answers", () => {
    const { container } = showWith({});
    expect(container.querySelector(".traffic-note")).toBeNull();
    expect(container.querySelector(".recent-events")!.textContent).not.toContain("No se pudo conectar");
    for (const provider of CARD_PROVIDERS) expect(container.querySelector(`[data-provider="${provider}"]`)!.textContent).toContain(LOADED[provider].headline);
  });
});
