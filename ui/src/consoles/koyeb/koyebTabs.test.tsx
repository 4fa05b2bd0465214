import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import type { ReactNode } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import type { KoyebService } from "../../providers/koyeb/client";
import { koyebQueries, taggedTokenOf } from "../../providers/queries";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import {
  expectDrawn,
  failed,
  listing,
  loaded,
  seededClient,
  seedQueries,
  seedsFor,
  VIEW_STATES,
  type ViewQuery,
  type ViewTexts,
} from "../../providers/testing/queryStates";
import { ProviderError } from "../../providers/failure";
import { AppsTab } from "./AppsTab";
import { DeploymentsTab } from "./DeploymentsTab";
import { OverviewTab } from "./OverviewTab";
import { SecretsTab } from "./SecretsTab";
import { ServiceDetail } from "./ServiceDetail";

const fetchMock = vi.hoisted(() => vi.fn<(url: string, options?: { method?: string }) => Promise<HttpResponse>>());
// Retry forgets the provider's back-off first; these answers have none.
vi.mock("../../providers/rateLimitedFetch", () => ({ rateLimitedFetch: Object.assign(fetchMock, { forgetBackoff: () => {} }) }));

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
beforeEach(() => {
  resetAppStore();
  useAppStore.getState().setTokens({ vercel: "", render: "", resend: "", koyeb: "k", github: "" });
  fetchMock.mockReset();
  fetchMock.mockImplementation(() => new Promise(() => {}));
});
afterEach(cleanup);

const AN_HOUR_AGO = new Date(Date.now() - 3_600_000).toISOString();
const app = { id: "a1", name: "shop", updated_at: AN_HOUR_AGO, status: "HEALTHY" };
const service: KoyebService = { id: "s1", name: "api", status: "HEALTHY", state: "HEALTHY", app_id: "a1", updated_at: AN_HOUR_AGO };
const services = [service, { ...service, id: "s2", name: "worker" }];
const deployment = {
  id: "d1",
  service_id: "s1",
  status: "HEALTHY",
  state: "HEALTHY",
  version: "3",
  created_at: AN_HOUR_AGO,
  metadata: { git: { message: "Fix the checkout", sha: "abc1234" } },
};
const region = { id: "r1", slug: "fra", city: "Frankfurt", country: "DE", datacenter: "fra1" };
const secret = { id: "x1", name: "DATABASE_URL", type: "SIMPLE", updated_at: AN_HOUR_AGO };
const domain = { id: "m1", name: "shop.koyeb.app", type: "AUTOASSIGNED", status: "ACTIVE", app_id: "a1" };
const instance = { id: "i1", region: "fra", status: "HEALTHY" };

const token = () => taggedTokenOf("koyeb", useAppStore.getState());
const q = {
  apps: (): ViewQuery => [koyebQueries.apps(token()).queryKey, listing([app]), listing([])],
  services: (): ViewQuery => [koyebQueries.services(token()).queryKey, listing(services), listing([])],
  regions: (): ViewQuery => [koyebQueries.regions(token()).queryKey, listing([region]), listing([])],
  deployments: (): ViewQuery => [koyebQueries.allDeployments(token()).queryKey, [deployment], []],
  secrets: (): ViewQuery => [koyebQueries.secrets(token()).queryKey, listing([secret]), listing([])],
  service: (): ViewQuery => [koyebQueries.service(token(), "s1").queryKey, { ...service, port: 8000 }, { ...service, port: 8000 }],
  history: (): ViewQuery => [koyebQueries.serviceDeployments(token(), "s1").queryKey, [deployment], []],
  domains: (): ViewQuery => [koyebQueries.domains(token(), "a1").queryKey, listing([domain]), listing([])],
  instances: (): ViewQuery => [koyebQueries.instances(token(), "s1").queryKey, listing([instance]), listing([])],
};

function show(view: ReactNode, client = seededClient()) {
  return render(<QueryClientProvider client={client}>{view}</QueryClientProvider>);
}

interface TabCase extends ViewTexts {
  view: () => ReactNode;
  /** The queries the tab's lists and figures come from; each is put in the state under test. */
  reads: () => ViewQuery[];
  /** Queries of other parts of the tab, loaded throughout. */
  beside?: () => ViewQuery[];
}

const TABS: Record<string, TabCase> = {
  overview: {
    view: () => <OverviewTab />,
    reads: () => [q.apps(), q.services()],
    beside: () => [q.regions()],
    loaded: ["1 app · 2 services", "shop", "2 healthy · 2 services"],
    empty: ["No apps created yet", "No services"],
    figures: ["Total Apps", "Koyeb Overview"],
  },
  apps: {
    view: () => <AppsTab initialOpen={null} onNewApp={() => {}} />,
    reads: () => [q.apps(), q.services()],
    loaded: ["Apps (1)", "shop", "2 HEALTHY"],
    empty: ["No apps found. Create your first app to get started."],
    figures: ["Apps ("],
  },
  deployments: {
    view: () => <DeploymentsTab search="" />,
    reads: () => [q.deployments(), q.services()],
    loaded: ["Fix the checkout", "api"],
    empty: ["No deployments found"],
    figures: ["0 / 0"],
  },
  secrets: {
    view: () => <SecretsTab />,
    reads: () => [q.secrets()],
    loaded: ["Secrets (1)", "DATABASE_URL"],
    empty: ["No secrets found"],
    figures: ["Secrets ("],
  },
  "service detail": {
    view: () => <ServiceDetail service={service} onClose={() => {}} />,
    reads: () => [q.service(), q.history(), q.domains(), q.instances()],
    loaded: ["Fix the checkout", "shop.koyeb.app", "Instances (1)"],
    empty: ["No deployments", "No domains", "No instances"],
    figures: ["Domains (", "Instances ("],
  },
  regions: {
    view: () => <OverviewTab />,
    reads: () => [q.regions()],
    beside: () => [q.apps(), q.services()],
    loaded: ["Regions (1)", "Frankfurt"],
    empty: ["No regions available"],
    figures: ["Regions ("],
  },
};

describe("every Koyeb tab in each state of its queries", () => {
  it.each(Object.keys(TABS).flatMap((tab) => VIEW_STATES.map((state) => [tab, state] as const)))("%s, %s", (tab, state) => {
    const { view, reads, beside = () => [], ...texts } = TABS[tab];
    const client = seededClient();
    seedQueries(client, [...seedsFor("koyeb", state, reads()), ...seedsFor("koyeb", "loaded", beside())]);
    const { container } = show(view(), client);
    expectDrawn(container, "koyeb", state, texts);
  });
});

describe("failures over several queries", () => {
  const error = new ProviderError("koyeb", { kind: "status", status: 500 }, "Koyeb apps 500");

  it("take the overview's figures away when the apps failed, rather than count the services alone", () => {
    const client = seededClient();
    seedQueries(client, [
      [q.apps()[0], failed(error)],
      [q.services()[0], loaded(listing(services))],
      [q.regions()[0], loaded(listing([region]))],
    ]);
    const { container } = show(<OverviewTab />, client);
    expect(screen.getByRole("alert").textContent).toContain("Koyeb respondió con el error 500.");
    expect(container.querySelector(".koyeb-figures")).toBeNull();
    expect(container.textContent).not.toContain("Healthy");
  });

  it.each([
    ["the overview", () => <OverviewTab />, () => [q.apps(), q.services(), q.regions()]],
    ["a service's detail", () => <ServiceDetail service={service} onClose={() => {}} />, () => [q.service(), q.history(), q.domains(), q.instances()]],
  ])("are told once in %s, however many of its queries failed", (_, view, reads) => {
    const client = seededClient();
    seedQueries(client, seedsFor("koyeb", "failed", reads()));
    show(view(), client);
    expect(screen.getAllByRole("alert")).toHaveLength(1);
  });

  it("leave a service's loaded parts in place where only its instances failed", () => {
    const client = seededClient();
    seedQueries(client, [...seedsFor("koyeb", "loaded", [q.service(), q.history(), q.domains()]), [q.instances()[0], failed(error)]]);
    const { container } = show(<ServiceDetail service={service} onClose={() => {}} />, client);
    expect(screen.getByRole("alert").textContent).toContain("Koyeb respondió con el error 500.");
    expect(container.textContent).toContain("Fix the checkout");
    expect(container.textContent).toContain("Domains (1)");
    expect(container.textContent).not.toContain("Instances (");
    expect(container.textContent).not.toContain("No instances");
  });

  it("are all asked again on Reintentar", async () => {
    const client = seededClient();
    seedQueries(client, [
      [q.apps()[0], failed(error)],
      [q.services()[0], failed(error)],
      [q.regions()[0], loaded(listing([region]))],
    ]);
    show(<OverviewTab />, client);
    fireEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    await waitFor(() => expect(fetchMock.mock.calls.map(([url]) => new URL(url).pathname).sort()).toEqual(["/v1/apps", "/v1/services"]));
  });
});

it("deletes a secret as every row deletes: the first press only asks, the second removes it", async () => {
  fetchMock.mockImplementation(async () => fakeResponse(200, {}));
  const client = seededClient();
  seedQueries(client, seedsFor("koyeb", "loaded", [q.secrets()]));
  show(<SecretsTab />, client);
  const deletes = () => fetchMock.mock.calls.filter(([, options]) => options?.method === "DELETE").map(([url]) => new URL(url).pathname);

  fireEvent.click(screen.getByRole("button", { name: "Delete" }));
  expect(screen.getByRole("button", { name: "Confirm?" })).toBeTruthy();
  expect(deletes()).toEqual([]);

  // Leaving the armed button forgets the first press.
  fireEvent.blur(screen.getByRole("button", { name: "Confirm?" }));
  fireEvent.click(screen.getByRole("button", { name: "Delete" }));
  fireEvent.click(screen.getByRole("button", { name: "Confirm?" }));
  await waitFor(() => expect(deletes()).toEqual(["/v1/secrets/x1"]));
});
