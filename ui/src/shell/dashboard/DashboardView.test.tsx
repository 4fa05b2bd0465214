import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import { afterEach, beforeAll, beforeEach, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import { DashboardView } from "./DashboardView";

const fetchMock = vi.hoisted(() => vi.fn<(url: string) => Promise<HttpResponse>>());
vi.mock("../../providers/rateLimitedFetch", () => ({ rateLimitedFetch: fetchMock }));

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
beforeEach(() => {
  resetAppStore();
  fetchMock.mockReset();
});
afterEach(cleanup);

function showDashboard() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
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
