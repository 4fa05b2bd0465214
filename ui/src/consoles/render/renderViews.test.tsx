import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import type { ReactNode } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { RENDER_RECENT_DEPLOYS, renderQueries, taggedTokenOf } from "../../providers/queries";
import { RenderClient, type RenderDeploy, type RenderService } from "../../providers/render/client";
import { ProviderError } from "../../providers/failure";
import { expectDrawn, failed, listing, seededClient, seedQueries, seedsFor, VIEW_STATES, type ViewQuery, type ViewTexts } from "../../providers/testing/queryStates";
import { NewServiceModal } from "./NewServiceModal";
import RenderConsole from "./RenderConsole";
import { ServiceDetail } from "./ServiceDetail";

// An entry a test leaves unseeded stays loading.
vi.mock("../../providers/rateLimitedFetch", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../providers/rateLimitedFetch")>()),
  rateLimitedFetch: () => new Promise(() => {}),
}));

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
beforeEach(() => {
  resetAppStore();
  useAppStore.getState().setToken("render", "render-token");
});
afterEach(cleanup);

const AN_HOUR_AGO = new Date(Date.now() - 3_600_000).toISOString();
const service: RenderService = {
  id: "srv_1",
  name: "checkout-api",
  type: "web_service",
  suspended: "not_suspended",
  updatedAt: AN_HOUR_AGO,
  autoDeploy: "yes",
  serviceDetails: { url: "https://checkout.onrender.com" },
};
const deploy: RenderDeploy = {
  id: "dep_1",
  status: "live",
  state: "live",
  createdAt: AN_HOUR_AGO,
  finishedAt: AN_HOUR_AGO,
  commit: { id: "abc1234def", message: "Fix the cart" },
  serviceId: "srv_1",
};
const domain = { id: "cdm_1", domain: "checkout.acme.dev", publicSuffix: "acme.dev", redirectFor: "", verified: true, createdAt: AN_HOUR_AGO };

const t = () => taggedTokenOf("render", useAppStore.getState());
const r = renderQueries;
const q = {
  services: (): ViewQuery => [r.services(t()).queryKey, listing([service]), listing([])],
  owner: (): ViewQuery => [r.owner(t()).queryKey, { id: "own_1", name: "Acme", email: "ops@acme.dev", type: "team" }, { id: "own_1", name: "", email: "", type: "user" }],
  // The Deployments tab's list of the chosen service; the others read every service's newest deploys.
  chosenDeploys: (): ViewQuery => [r.deploys(t(), "srv_1", 50).queryKey, [deploy], []],
  service: (): ViewQuery => [r.service(t(), "srv_1").queryKey, service, service],
  recentDeploys: (): ViewQuery => [r.deploys(t(), "srv_1", RENDER_RECENT_DEPLOYS).queryKey, [deploy], []],
  envVars: (): ViewQuery => [r.envVars(t(), "srv_1").queryKey, listing([{ key: "DATABASE_URL", value: "postgres://db" }]), listing([])],
  domains: (): ViewQuery => [r.customDomains(t(), "srv_1").queryKey, listing([domain]), listing([])],
};

function show(view: ReactNode, client = seededClient()) {
  return render(<QueryClientProvider client={client}>{view}</QueryClientProvider>);
}

/** Presses a console tab and waits for its body to replace the one before. */
const openTab = (name: string) => async () => {
  fireEvent.click(screen.getByRole("tab", { name }));
  await waitFor(() => expect(screen.getAllByRole("tabpanel").map((panel) => panel.dataset.tab)).toEqual([name.toLowerCase()]));
};

interface ViewCase extends ViewTexts {
  view: () => ReactNode;
  /** The queries under test; each is put in the state under test. */
  reads: () => ViewQuery[];
  /** Queries of other parts of the view, loaded throughout. */
  beside?: () => ViewQuery[];
  /** What the user does to reach the part under test. */
  reach?: () => Promise<void>;
}

const VIEWS: Record<string, ViewCase> = {
  "overview, its services": {
    view: () => <RenderConsole />,
    reads: () => [q.services(), q.recentDeploys()],
    beside: () => [q.owner()],
    loaded: ["1 Active", "Web Service", "1 · 100%", "Fix the cart", "1 total"],
    empty: ["No services configured", "No recent deployments"],
    figures: ["Total Services", "Suspended", "Service Type Breakdown"],
  },
  // Only the services' deploys tell which failed: without them no count stands.
  "overview, the services' deploys": {
    view: () => <RenderConsole />,
    reads: () => [q.recentDeploys()],
    beside: () => [q.services(), q.owner()],
    loaded: ["1 Active", "Fix the cart"],
    empty: ["No recent deployments"],
    figures: ["Total Services", "Active"],
  },
  "overview, the workspace": {
    view: () => <RenderConsole />,
    reads: () => [q.owner()],
    beside: () => [q.services(), q.recentDeploys()],
    loaded: ["ops@acme.dev · Team"],
    empty: ["Render Account"],
    figures: ["Total Services", "Workspace"],
  },
  services: {
    view: () => <RenderConsole />,
    reads: () => [q.services(), q.recentDeploys()],
    beside: () => [q.owner()],
    reach: openTab("Services"),
    loaded: ["Services (1)", "checkout-api", "https://checkout.onrender.com", "Live"],
    empty: ["Services (0)", "No services configured"],
    figures: ["Services (", "Name & Type"],
  },
  "services, the services' deploys": {
    view: () => <RenderConsole />,
    reads: () => [q.recentDeploys()],
    beside: () => [q.services(), q.owner()],
    reach: openTab("Services"),
    loaded: ["checkout-api", "Live"],
    empty: [],
    figures: ["checkout-api", "Live"],
  },
  deployments: {
    view: () => <RenderConsole />,
    reads: () => [q.services(), q.chosenDeploys()],
    beside: () => [q.owner(), q.recentDeploys()],
    reach: openTab("Deployments"),
    loaded: ["Fix the cart", "abc1234", "1 / 1"],
    empty: ["No deployments found"],
    figures: ["0 / 0", "Live"],
  },
  "service detail": {
    view: () => <ServiceDetail serviceId="srv_1" onClose={() => {}} />,
    reads: () => [q.service(), q.recentDeploys(), q.envVars(), q.domains()],
    loaded: ["Auto Deploy", "Fix the cart", "Env Vars (1)", "DATABASE_URL", "Custom Domains (1)", "checkout.acme.dev"],
    empty: ["No deployments", "No env vars", "No custom domains"],
    figures: ["Env Vars (", "Custom Domains (", "Auto Deploy"],
  },
};

describe("every Render view in each state of its queries", () => {
  it.each(Object.keys(VIEWS).flatMap((view) => VIEW_STATES.map((state) => [view, state] as const)))("%s, %s", async (name, state) => {
    const { view, reads, beside = () => [], reach, ...texts } = VIEWS[name];
    const client = seededClient();
    seedQueries(client, [...seedsFor("render", state, reads()), ...seedsFor("render", "loaded", beside())]);
    const { container } = show(view(), client);
    await reach?.();
    expectDrawn(container, "render", state, texts);
  });
});

it("says why a new service cannot be created when the workspace could not be read", () => {
  const client = seededClient();
  seedQueries(client, [[q.owner()[0], failed(new ProviderError("render", { kind: "refused", status: 401 }, "Render 401"))]]);
  show(<NewServiceModal open onClose={() => {}} />, client);
  const dialog = screen.getByRole("dialog", { name: "New Render Service" });
  expect(within(dialog).getByRole("alert").textContent).toContain("Verifica el API key en Account Settings → API Keys.");
  fireEvent.change(within(dialog).getByPlaceholderText("my-service"), { target: { value: "api" } });
  fireEvent.change(within(dialog).getByPlaceholderText("https://github.com/your-org/your-repo"), { target: { value: "https://github.com/acme/api" } });
  expect((within(dialog).getByRole("button", { name: "Create Service" }) as HTMLButtonElement).disabled).toBe(true);
});

describe("a service whose newest deploy failed, though it is not the first", () => {
  const second: RenderService = { ...service, id: "srv_2", name: "billing-api", serviceDetails: {} };
  const older = new Date(Date.now() - 7_200_000).toISOString();
  const deploysOf = (id: string, ...states: [RenderDeploy["state"], string][]): ViewQuery => [
    r.deploys(t(), id, RENDER_RECENT_DEPLOYS).queryKey,
    states.map(([state, status], n) => ({ ...deploy, id: `${id}-${n}`, serviceId: id, state, status, createdAt: n === 0 ? AN_HOUR_AGO : older })),
    [],
  ];

  function showWorkspace(...deploys: ViewQuery[]) {
    const client = seededClient();
    seedQueries(client, seedsFor("render", "loaded", [[r.services(t()).queryKey, listing([service, second]), listing([])], q.owner(), ...deploys]));
    return show(<RenderConsole />, client);
  }

  it("shows it failed in the overview's figures and badge and on its row", async () => {
    const { container } = showWorkspace(deploysOf("srv_1", ["live", "live"]), deploysOf("srv_2", ["deploy_failed", "build_failed"], ["live", "live"]));
    const stats = () => [...container.querySelectorAll(".render-stat")].map((stat) => stat.textContent);
    expect(stats()).toEqual(["Total Services2", "Active1", "Suspended0", "Failed1"]);
    expect(container.querySelector(".render-account .console-badge")!.textContent).toBe("1 Failed");
    expect(container.querySelector(".console-card__count")!.textContent).toBe("3 total");
    expect(container.querySelectorAll(".render-recent")).toHaveLength(3);

    await openTab("Services")();
    const row = container.querySelector('[data-service="srv_2"]') as HTMLElement;
    expect(row.dataset.state).toBe("failed");
    expect(row.textContent).toContain("Build Failed");
    expect(within(row).getByRole("button", { name: "Redeploy" })).toBeTruthy();
    expect((container.querySelector('[data-service="srv_1"]') as HTMLElement).dataset.state).toBe("live");
  });

  it("counts the recent deployments it lists, not the deploys it leaves out", () => {
    const { container } = showWorkspace(deploysOf("srv_1", ["building", "build_in_progress"]), deploysOf("srv_2"));
    expect(screen.getByText("No recent deployments")).toBeTruthy();
    expect(container.querySelector(".console-card__count")!.textContent).toBe("0 total");
  });
});

describe("the service detail", () => {
  const failedDeploy: RenderDeploy = { ...deploy, id: "dep_2", state: "deploy_failed", status: "build_failed", createdAt: new Date().toISOString() };
  function showDetail(deploys: RenderDeploy[]) {
    const client = seededClient();
    seedQueries(client, seedsFor("render", "loaded", [q.service(), [q.recentDeploys()[0], deploys, []], q.envVars(), q.domains()]));
    return show(<ServiceDetail serviceId="srv_1" onClose={() => {}} />, client);
  }

  it.each([
    ["its newest deploy failed", [failedDeploy, deploy], true],
    ["a later deploy put an older failure right", [deploy, { ...failedDeploy, createdAt: "2020-01-01T00:00:00Z" }], false],
    ["every deploy went live", [deploy], false],
  ])("offers a redeploy where the deploys are listed when %s", (_, deploys, offered) => {
    const { container } = showDetail(deploys);
    const offer = container.querySelector('[data-offer="redeploy"]');
    expect(offer !== null).toBe(offered);
    if (offer) expect(within(offer as HTMLElement).getByRole("button", { name: "Redeploy" })).toBeTruthy();
  });

  it("starts a deploy of the service from the offer", async () => {
    const trigger = vi.spyOn(RenderClient, "triggerDeploy").mockResolvedValue(null);
    showDetail([failedDeploy]);
    fireEvent.click(screen.getByRole("button", { name: "Redeploy" }));
    await waitFor(() => expect(trigger).toHaveBeenCalledWith(expect.anything(), "srv_1"));
    trigger.mockRestore();
  });

  it("copies the service's id and URL, each domain, and an env var's value only once shown", () => {
    showDetail([deploy]);
    const names = () => screen.getAllByRole("button", { name: /^Copiar / }).map((button) => button.getAttribute("aria-label"));
    expect(names()).toEqual(["Copiar el ID del servicio", "Copiar la URL", "Copiar el dominio checkout.acme.dev"]);
    fireEvent.click(screen.getByRole("button", { name: "Show DATABASE_URL" }));
    expect(names()).toContain("Copiar el valor de DATABASE_URL");
  });
});
