import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import type { ReactNode } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { ProviderError } from "../../providers/failure";
import { taggedTokenOf, vercelQueries } from "../../providers/queries";
import { expectDrawn, failed, loaded, seededClient, seedQueries, seedsFor, VIEW_STATES, type ViewQuery, type ViewTexts } from "../../providers/testing/queryStates";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import type { VercelDeployment, VercelProjectList } from "../../providers/vercel/client";
import { DeploymentDetail } from "./DeploymentDetail";
import { DeploymentsTab } from "./DeploymentsTab";
import { EnvVarsTab } from "./EnvVarsTab";
import { NewProjectDialog } from "./NewProjectDialog";
import { OverviewTab } from "./OverviewTab";
import { ProjectDetail } from "./ProjectDetail";
import { ProjectsTab } from "./ProjectsTab";

const fetchMock = vi.hoisted(() => vi.fn<(url: string) => Promise<HttpResponse>>());
vi.mock("../../providers/rateLimitedFetch", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../providers/rateLimitedFetch")>()),
  rateLimitedFetch: fetchMock,
}));

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
beforeEach(() => {
  resetAppStore();
  useAppStore.getState().setToken("vercel", "vercel-token");
  // An entry a test leaves unseeded stays loading.
  fetchMock.mockReset();
  fetchMock.mockImplementation(() => new Promise(() => {}));
});
afterEach(cleanup);

const NOW = Date.now();
const DEPLOYMENT: VercelDeployment = { uid: "dpl_1", name: "acme-web", url: "acme-web.vercel.app", createdAt: NOW - 60_000, readyState: "READY" };
const PROJECTS: VercelProjectList = { projects: [{ id: "prj_1", name: "acme-web" }], capped: false };
const NO_PROJECTS: VercelProjectList = { projects: [], capped: false };
const VARIABLE = { id: "env_1", key: "API_URL", value: "https://api", type: "plain", target: ["production"] };
const listOf = (items: VercelDeployment[]) => ({ items, more: false, sinceFull: 0 });

const t = () => taggedTokenOf("vercel", useAppStore.getState());
const v = vercelQueries;
const q = {
  deployments: (): ViewQuery => [v.deployments(t()).queryKey, [DEPLOYMENT], []],
  pages: (): ViewQuery => [v.deploymentList(t()).queryKey, listOf([DEPLOYMENT]), listOf([])],
  projects: (): ViewQuery => [v.projects(t()).queryKey, PROJECTS, NO_PROJECTS],
  user: (): ViewQuery => [v.user(t()).queryKey, { name: "Ada", email: "ada@acme.dev" }, {}],
  teams: (): ViewQuery => [v.teams(t()).queryKey, [{ id: "team_1", name: "Acme", slug: "acme" }], []],
  project: (): ViewQuery => [v.project(t(), "prj_1").queryKey, { id: "prj_1", name: "acme-web", updatedAt: NOW }, { id: "prj_1", name: "acme-web" }],
  domains: (): ViewQuery => [v.projectDomains(t(), "prj_1").queryKey, [{ name: "acme.dev", verified: true }], []],
  env: (): ViewQuery => [v.projectEnv(t(), "prj_1").queryKey, [VARIABLE], []],
  webhooks: (): ViewQuery => [v.projectWebhooks(t(), "prj_1").queryKey, [{ id: "hook_1", url: "https://hooks.acme.dev", events: ["deployment.created"] }], []],
  deployment: (): ViewQuery => [v.deployment(t(), "dpl_1").queryKey, DEPLOYMENT, DEPLOYMENT],
  events: (): ViewQuery => [v.deploymentEvents(t(), "dpl_1").queryKey, [{ id: "ev_1", type: "command", text: "npm run build" }], []],
  aliases: (): ViewQuery => [v.deploymentAliases(t(), "dpl_1").queryKey, [{ alias: "acme.dev" }], []],
};

function show(view: ReactNode, client = seededClient()) {
  return render(<QueryClientProvider client={client}>{view}</QueryClientProvider>);
}

interface ViewCase extends ViewTexts {
  view: () => ReactNode;
  /** The queries under test; each is put in the state under test. */
  reads: () => ViewQuery[];
  /** Queries of other parts of the view, loaded throughout. */
  beside?: () => ViewQuery[];
  /** What the user does to reach the part under test. */
  reach?: () => void;
}

const pickProject = () => {
  fireEvent.click(screen.getByRole("button", { name: "Select project" }));
  fireEvent.click(screen.getByRole("option", { name: /acme-web/ }));
};

const VIEWS: Record<string, ViewCase> = {
  "overview, its deployments": {
    view: () => <OverviewTab />,
    reads: () => [q.deployments()],
    beside: () => [q.projects(), q.user(), q.teams()],
    loaded: ["Deployments per Project", "Based on"],
    empty: ["No deployments yet — push to a linked branch to see it here", "No completed deploys"],
    figures: ["Deployments Today", "All clear"],
  },
  "overview, its projects": {
    view: () => <OverviewTab />,
    reads: () => [q.projects()],
    beside: () => [q.deployments(), q.user(), q.teams()],
    loaded: ["1 linked repos"],
    empty: [],
    figures: ["Total Projects", "Deployments per Project"],
  },
  "overview, the account": {
    view: () => <OverviewTab />,
    reads: () => [q.user(), q.teams()],
    beside: () => [q.deployments(), q.projects()],
    loaded: ["ada@acme.dev", "1 team", "Teams"],
    empty: ["No email"],
    figures: ["Connected", "Unknown", "Total Projects"],
  },
  deployments: {
    view: () => <DeploymentsTab search="" />,
    reads: () => [q.pages()],
    loaded: ["acme-web", "1 of 1 deployments"],
    empty: ["No deployments found"],
    figures: ["0 / 0"],
  },
  "deployment detail": {
    view: () => <DeploymentDetail uid="dpl_1" onClose={() => {}} />,
    reads: () => [q.deployment(), q.events(), q.aliases()],
    loaded: ["Build Logs (1)", "npm run build", "Aliases:"],
    empty: ["No build logs available"],
    figures: ["Build Logs (", "State"],
  },
  projects: {
    view: () => <ProjectsTab search="" />,
    reads: () => [q.projects()],
    loaded: ["Projects (1)", "acme-web"],
    empty: ["No projects"],
    figures: ["Projects ("],
  },
  "project detail": {
    view: () => <ProjectDetail id="prj_1" onClose={() => {}} />,
    reads: () => [q.project(), q.domains(), q.env(), q.webhooks()],
    loaded: ["Updated:", "Domains (1)", "acme.dev", "Env Vars (1)", "API_URL", "Webhooks (1)"],
    empty: ["No custom domains", "No env vars"],
    figures: ["Domains (", "Env Vars (", "Webhooks ("],
  },
  "env vars of a project": {
    view: () => <EnvVarsTab search="" />,
    reads: () => [q.env()],
    beside: () => [q.projects()],
    reach: pickProject,
    loaded: ["API_URL", "Targets"],
    empty: ["No environment variables for this project"],
    figures: ["Targets"],
  },
};

describe("every Vercel view in each state of its queries", () => {
  it.each(Object.keys(VIEWS).flatMap((view) => VIEW_STATES.map((state) => [view, state] as const)))("%s, %s", (name, state) => {
    const { view, reads, beside = () => [], reach, ...texts } = VIEWS[name];
    const client = seededClient();
    seedQueries(client, [...seedsFor("vercel", state, reads()), ...seedsFor("vercel", "loaded", beside())]);
    const { container } = show(view(), client);
    reach?.();
    expectDrawn(container, "vercel", state, texts);
  });
});

describe("the Vercel console's other parts over a failure", () => {
  const error = new ProviderError("vercel", { kind: "status", status: 500 }, "Vercel 500");

  it("keeps the Env Vars tab's project picker shut while the projects could not be read", () => {
    const client = seededClient();
    seedQueries(client, [[q.projects()[0], failed(error)]]);
    const { container } = show(<EnvVarsTab search="" />, client);
    expect(screen.getByRole("alert").textContent).toContain("Vercel respondió con el error 500.");
    expect(container.textContent).not.toContain("Select a project to view its environment variables");
    expect((screen.getByRole("button", { name: "Select project" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    ["its namespaces", () => [], false],
    ["a namespace's repositories", () => seedsFor("vercel", "loaded", [[v.gitNamespaces(t()).queryKey, [{ id: "ns_1", name: "Acme", provider: "github" }], []]]), true],
  ])("tells in the new project dialog that %s could not be read, not that there are none", async (_, seeds, choose) => {
    fetchMock.mockResolvedValue(fakeResponse(500, { error: { code: "internal_server_error" } }));
    const client = seededClient();
    seedQueries(client, seeds());
    show(<NewProjectDialog open onClose={() => {}} />, client);
    const dialog = screen.getByRole("dialog", { name: "New Vercel Project" });
    if (choose) fireEvent.change(within(dialog).getByLabelText("Git namespace (optional)"), { target: { value: "ns_1" } });
    expect((await within(dialog).findByRole("alert")).textContent).toContain("Vercel respondió con el error 500.");
    expect(within(dialog).queryByText("No repos found")).toBeNull();
    const asked = fetchMock.mock.calls.map(([url]) => new URL(url));
    expect(asked.map((url) => url.pathname)).toEqual([choose ? "/v1/integrations/search-repo" : "/v1/integrations/git-namespaces"]);
    if (choose) expect(asked[0].searchParams.get("provider")).toBe("github");
  });

  it("counts the runtime logs from the cache while the build logs are shown", () => {
    const logs = [{ id: "l_1", timestamp: NOW, message: "GET /", type: "request" }];
    const client = seededClient();
    seedQueries(client, [...seedsFor("vercel", "loaded", [q.deployment(), q.events(), q.aliases()]), [v.deploymentLogs(t(), "dpl_1").queryKey, loaded(logs)]]);
    show(<DeploymentDetail uid="dpl_1" onClose={() => {}} />, client);
    expect(screen.getByRole("tab", { name: "Runtime Logs (1)" })).toBeTruthy();
  });
});

describe("a project's variables in the project detail and the Env Vars tab", () => {
  const variables = [
    VARIABLE,
    { id: "env_2", key: "DATABASE_URL", value: "postgres://db", type: "encrypted", target: ["production"] },
    { id: "env_3", key: "STRIPE_SECRET_KEY", value: "", type: "sensitive", target: ["production"] },
    { key: "VERCEL_URL", value: "", type: "system", target: ["production"] },
    { id: "env_5", key: "LEGACY", value: "x", type: "vault", target: ["preview"] },
  ];
  const EXPECTED = { API_URL: "PLAIN", DATABASE_URL: "ENCRYPTED", STRIPE_SECRET_KEY: "SENSITIVE", VERCEL_URL: "SYSTEM", LEGACY: "VAULT" };

  function showBoth() {
    const client = seededClient();
    seedQueries(client, seedsFor("vercel", "loaded", [q.project(), q.domains(), [v.projectEnv(t(), "prj_1").queryKey, variables, []], q.webhooks(), q.projects()]));
    const detail = show(<ProjectDetail id="prj_1" onClose={() => {}} />, client).container;
    const tab = show(<EnvVarsTab search="" />, client).container;
    return { detail, tab };
  }

  it("read every type the same, the ones this app does not know too", () => {
    const { detail, tab } = showBoth();
    pickProject();
    const typesIn = (rows: NodeListOf<HTMLElement>, type: string) => Object.fromEntries([...rows].map((row) => [row.dataset.key, row.querySelector(type)!.textContent!.trim()]));
    const detailTypes = typesIn(detail.querySelectorAll(".detail-box__row[data-key]"), ".console-tag");
    const tabTypes = typesIn(tab.querySelectorAll(".env-row"), ".env-type");
    expect(detailTypes).toEqual(EXPECTED);
    expect(tabTypes).toEqual(EXPECTED);
  });

  it("offer no reveal for a sensitive value, which the provider never hands back", () => {
    const { tab } = showBoth();
    pickProject();
    const row = (key: string) => tab.querySelector(`.env-row[data-key="${key}"]`) as HTMLElement;
    expect(within(row("STRIPE_SECRET_KEY")).queryByRole("button", { name: "Show" })).toBeNull();
    expect(row("STRIPE_SECRET_KEY").querySelector(".env-row__text")!.textContent).toBe("••••••••••••••••");
    fireEvent.click(within(row("DATABASE_URL")).getByRole("button", { name: "Show" }));
    expect(row("DATABASE_URL").querySelector(".env-row__text")!.textContent).toBe("postgres://db");
    expect(row("API_URL").querySelector(".env-row__text")!.textContent).toBe("https://api");
  });
});
