// The consoles drawn from the mock providers' answers, which follow the providers' descriptions:
// their documented nulls and shapes per kind must read as absent, never as "null".
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import type { ReactNode } from "react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { MockProviders } from "../../../tools/mock-providers/server.mjs";
import { startLiveMocks } from "../providers/testing/liveMocks";
import { resetAppStore, useAppStore } from "../core/appStore";
import { RenderClient } from "../providers/render/client";
import { UserCard } from "./github/UserCard";
import { ServiceDetail } from "./render/ServiceDetail";
import { EmailsTab } from "./resend/EmailsTab";
import { DeploymentsTab } from "./vercel/DeploymentsTab";
import { OverviewTab } from "./vercel/OverviewTab";

vi.mock("../providers/origins", async () => (await import("../providers/testing/liveMocks")).liveOrigins());
vi.mock("../providers/rateLimitedFetch", async (importOriginal) => (await import("../providers/testing/liveMocks")).overNodeFetch(await importOriginal()));

let mocks: MockProviders;
const T = "demo-token";

beforeAll(async () => {
  MotionGlobalConfig.skipAnimations = true;
  mocks = await startLiveMocks();
});
afterAll(() => mocks.close());
beforeEach(() => {
  resetAppStore();
  useAppStore.getState().setTokens({ vercel: T, render: T, resend: T, koyeb: "", github: T });
});
afterEach(cleanup);

function show(view: ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(<QueryClientProvider client={client}>{view}</QueryClientProvider>);
}

/** What must never be drawn in place of an absent value. */
const NOTHING_AS_TEXT = /\bnull\b|\bundefined\b|\[object Object\]|NaN/;

describe("the consoles over the mock providers' documented shapes", () => {
  it("Vercel: a user without a name is shown by the username, a team without one by its slug", async () => {
    const { container } = show(<OverviewTab />);
    await screen.findByText("jdoe");
    await waitFor(() => expect(screen.getAllByText("side-project").length).toBeGreaterThan(0));
    expect(container.textContent).not.toMatch(NOTHING_AS_TEXT);
  });

  it("Vercel: deployments in every state, one still uploading, one whose inspector is null", async () => {
    const { container } = show(<DeploymentsTab search="" />);
    await waitFor(() => expect(container.querySelectorAll(".deployment-row")).toHaveLength(20));
    const labels = [...container.querySelectorAll(".status-badge")].map((badge) => badge.textContent);
    expect(new Set(labels)).toEqual(new Set(["READY", "BUILDING", "INITIALIZING", "QUEUED", "ERROR", "CANCELED"]));
    fireEvent.click(screen.getByRole("button", { name: "Cargar más" }));
    await waitFor(() => expect(container.querySelectorAll(".deployment-row")).toHaveLength(28));
    expect([...container.querySelectorAll(".status-badge")].map((badge) => badge.textContent)).toEqual(expect.arrayContaining(["BLOCKED", "DELETED"]));

    // The 17th deployment failed without an inspector page: its detail offers none.
    const failed = container.querySelectorAll<HTMLElement>(".deployment-row")[16];
    fireEvent.click(failed);
    const detail = await waitFor(() => {
      const found = container.querySelector<HTMLElement>(".deployment-detail");
      expect(found?.textContent).toContain("Preview");
      return found!;
    });
    expect(detail.textContent).not.toContain("Inspector");
    expect(container.textContent).not.toMatch(NOTHING_AS_TEXT);
  });

  it.each([
    ["a static site", "static_site"],
    ["a cron job", "cron_job"],
  ])("Render: %s has no instances or health check of its own, drawn as dashes", async (_kind, type) => {
    const service = (await RenderClient.listServices(T)).items.find((s) => s.type === type)!;
    const { container } = show(<ServiceDetail serviceId={service.id} onClose={() => {}} />);
    await waitFor(() => expect(container.textContent).toContain("Instances—"));
    expect(container.textContent).toContain("Health Check—");
    expect(container.textContent).not.toMatch(NOTHING_AS_TEXT);
  });

  it("Resend: e-mails with their copies as lists and every documented last event, each with its chip", async () => {
    const { container } = show(<EmailsTab search="" initialOpen={null} />);
    await waitFor(() => expect(container.querySelectorAll("[data-email]").length).toBeGreaterThan(20));
    const chips = new Set([...container.querySelectorAll(".resend-chip")].map((chip) => chip.textContent?.trim()));
    expect(chips).toEqual(new Set(["Delivered", "Opened", "Clicked", "Bounced", "Sent", "Complained", "Failed", "Delivery delayed", "Suppressed", "Queued", "Canceled", "Scheduled"]));
    fireEvent.click(container.querySelector<HTMLElement>("[data-email]")!);
    expect(container.querySelector(".resend-details")?.textContent).toContain("hello@mail.acme.dev");
    expect(container.textContent).not.toMatch(NOTHING_AS_TEXT);
  });

  it("GitHub: a user without a name is shown by the login", async () => {
    const { container } = show(<UserCard quiet={false} />);
    await waitFor(() => expect(container.querySelector(".github-user__name")?.textContent).toBe("octocat"));
    expect(container.textContent).not.toMatch(NOTHING_AS_TEXT);
  });
});
