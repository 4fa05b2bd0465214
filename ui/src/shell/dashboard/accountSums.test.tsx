import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, render, waitFor } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import { afterEach, beforeAll, beforeEach, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import { DashboardView } from "./DashboardView";

const fetchMock = vi.hoisted(() => vi.fn<(url: string, options?: { headers?: Record<string, string> }) => Promise<HttpResponse>>());
vi.mock("../../providers/rateLimitedFetch", () => ({ rateLimitedFetch: fetchMock }));

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
beforeEach(() => {
  localStorage.clear();
  resetAppStore();
});
afterEach(cleanup);

const now = Date.now();
const deployment = (uid: string) => ({ uid, name: uid, url: `${uid}.example.test`, readyState: "READY", createdAt: now - 60_000 });
const service = (id: string, suspended = "not_suspended") => ({ service: { id, name: id, type: "web_service", suspended } });

/** Each token sees its own account's objects; a request without one of them is refused. */
const ANSWERS: Record<string, Record<string, unknown>> = {
  vcp_personal: { "/v7/deployments": { deployments: [deployment("site")] } },
  vcp_team: { "/v7/deployments": { deployments: [deployment("shop"), deployment("blog")] } },
  rnd_one: { "/v1/services": [service("api")] },
  rnd_two: { "/v1/services": [service("worker"), service("cron", "suspended")] },
};

function answerPerToken() {
  fetchMock.mockImplementation(async (url, options) => {
    const token = (options?.headers?.Authorization ?? "").replace("Bearer ", "");
    const path = new URL(url).pathname;
    if (path.endsWith("/deploys")) return fakeResponse(200, []);
    const body = ANSWERS[token]?.[path];
    return body === undefined ? fakeResponse(401, { message: "unknown" }) : fakeResponse(200, body);
  });
}

it("sums every account of a provider on its one card and says how many there are", async () => {
  answerPerToken();
  const store = useAppStore.getState();
  store.setTokens({ vercel: "vcp_personal", render: "rnd_one", resend: "", koyeb: "", github: "" });
  store.setAccount("vercel", { id: "team", name: "Equipo", teamId: "team_1" }, "vcp_team");
  store.setAccount("render", { id: "otro", name: "Otro" }, "rnd_two");
  const { container } = render(
    <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
      <DashboardView />
    </QueryClientProvider>,
  );
  const card = (provider: string) => container.querySelector(`.status-card[data-provider="${provider}"]`)!.textContent!;

  await waitFor(() => expect(card("vercel")).toContain("3 deployments hoy"));
  await waitFor(() => expect(card("render")).toContain("2 / 3 activos"));
  expect(card("vercel")).toContain("2 cuentas");
  expect(card("render")).toContain("2 cuentas");
  // One account alone is not counted.
  expect(card("koyeb")).not.toContain("cuenta");
  // The team account's requests act for its team; the first account's keep their own scope.
  const vercelUrls = fetchMock.mock.calls.filter(([url]) => url.includes("/v7/deployments")).map(([url, options]) => [options?.headers?.Authorization, new URL(url).searchParams.get("teamId")]);
  expect(vercelUrls).toEqual(expect.arrayContaining([["Bearer vcp_personal", null], ["Bearer vcp_team", "team_1"]]));
});
