import { QueryClientProvider, type QueryKey } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import type { ReactNode } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { ProviderError } from "../../providers/failure";
import { githubQueries, taggedTokenOf } from "../../providers/queries";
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
  type Seed,
  type ViewQuery,
  type ViewTexts,
} from "../../providers/testing/queryStates";
import { githubRunQueries } from "../../providers/github/runs";
import { BranchesTab } from "./BranchesTab";
import GithubConsole from "./GithubConsole";
import { RunsTab } from "./RunsTab";

const fetchMock = vi.hoisted(() => vi.fn<(url: string) => Promise<HttpResponse>>());
// Retry forgets the provider's back-off first; these answers have none.
vi.mock("../../providers/rateLimitedFetch", () => ({ rateLimitedFetch: Object.assign(fetchMock, { forgetBackoff: () => {} }) }));

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
beforeEach(() => {
  resetAppStore();
  useAppStore.getState().setTokens({ vercel: "", render: "", resend: "", koyeb: "", github: "g" });
  fetchMock.mockReset();
  fetchMock.mockImplementation(() => new Promise(() => {}));
});
afterEach(cleanup);

const repo = { id: 1, name: "shop", full_name: "octo/shop", language: "TypeScript", private: false, default_branch: "main", html_url: "https://example.com/octo/shop" };
const user = { login: "octo", name: "Octo Cat", avatar_url: "", public_repos: 12 };
const branch = { name: "release", protected: true };
const run = {
  id: 7,
  repo: "octo/shop",
  workflow: "CI",
  runNumber: 41,
  attempt: 2,
  branch: "fix/cart",
  sha: "acb5820ced9479c074f688cc328bf03f341a511d",
  commitLine: "Fix the cart",
  actor: "monalisa",
  status: "completed",
  conclusion: "failure",
  startedAt: "2024-05-01T12:00:00Z",
  updatedAt: "2024-05-01T12:03:30Z",
  htmlUrl: "https://example.com/run/7",
};

const token = () => taggedTokenOf("github", useAppStore.getState());
const q = {
  user: (): ViewQuery => [githubQueries.user(token()).queryKey, user, user],
  repos: (): ViewQuery => [githubQueries.repos(token()).queryKey, listing([repo]), listing([])],
  branches: (): ViewQuery => [githubQueries.branches("octo/shop").queryKey, listing([branch]), listing([])],
  runs: (): ViewQuery => [githubRunQueries.runs(token(), "octo/shop").queryKey, listing([run]), listing([])],
};

function show(seeds: [QueryKey, Seed][], view: ReactNode = <GithubConsole />) {
  const client = seededClient();
  seedQueries(client, seeds);
  return render(<QueryClientProvider client={client}>{view}</QueryClientProvider>);
}

interface TabCase extends ViewTexts {
  reads: () => ViewQuery[];
  beside: () => ViewQuery[];
  /** The whole console unless given: the user card stays quiet where the list says the failure. */
  view?: () => ReactNode;
}

const TABS: Record<string, TabCase> = {
  repositories: {
    reads: () => [q.repos()],
    beside: () => [q.user()],
    loaded: ["Repositories (1)", "octo/shop", "TypeScript"],
    empty: ["No repositories"],
    figures: ["Repositories ("],
  },
  branches: {
    reads: () => [q.branches()],
    beside: () => [],
    // Alone: in the console, picking a repository asks for its branches afresh.
    view: () => <BranchesTab repo="octo/shop" onChangeRepo={() => {}} onBrowse={() => {}} />,
    loaded: ["release", "Protected"],
    empty: ["No branches found"],
  },
  runs: {
    reads: () => [q.runs()],
    beside: () => [q.repos(), q.branches()],
    view: () => <RunsTab repo="octo/shop" onRepo={() => {}} />,
    loaded: ["Runs (1)", "failure", "CI #41", "(attempt 2)", "fix/cart", "acb5820", "Fix the cart", "monalisa", "3m 30s", "Re-run"],
    empty: ["Sin ejecuciones"],
    figures: ["Runs ("],
  },
  "the user card": {
    reads: () => [q.user()],
    beside: () => [q.repos()],
    loaded: ["@octo", "12 public repos"],
    empty: [],
    figures: ["public repos"],
  },
};

describe("every GitHub tab in each state of its queries", () => {
  it.each(Object.keys(TABS).flatMap((tab) => VIEW_STATES.map((state) => [tab, state] as const)))("%s, %s", (tab, state) => {
    const { reads, beside, view, ...texts } = TABS[tab];
    const { container } = show([...seedsFor("github", state, reads()), ...seedsFor("github", "loaded", beside())], view?.());
    expectDrawn(container, "github", state, texts);
  });
});

describe("a rate limit", () => {
  const retryAt = Date.now() + 30 * 60_000;
  const limited = new ProviderError("github", { kind: "rate-limited", retryAt }, "GitHub API error: 429");
  const clock = new Date(retryAt).toLocaleTimeString("es", { hour: "2-digit", minute: "2-digit" });

  it("is said once, with the time of the next try, when the user and the repositories both hit it", () => {
    show([
      [q.user()[0], failed(limited)],
      [q.repos()[0], failed(limited)],
    ]);
    const alerts = screen.getAllByRole("alert");
    expect(alerts).toHaveLength(1);
    expect(alerts[0].textContent).toContain(`Rate limit alcanzado. Se reintentará a las ${clock}.`);
    expect(screen.queryByLabelText("Loading")).toBeNull();
  });

  it("gives way to the repositories once GitHub answers again and the user presses Reintentar", async () => {
    show([
      [q.user()[0], loaded(user)],
      [q.repos()[0], failed(limited)],
    ]);
    fetchMock.mockResolvedValue(fakeResponse(200, [repo]));
    fireEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    await screen.findByText("octo/shop");
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });
});

describe("a run's actions", () => {
  it("show the provider's refusal of a confirmed Cancel under the run", async () => {
    const running = { ...run, status: "in_progress", conclusion: null };
    show([[q.runs()[0], loaded(listing([running]))], [q.branches()[0], loaded(listing([]))], [q.repos()[0], loaded(listing([repo]))]], <RunsTab repo="octo/shop" onRepo={() => {}} />);
    fetchMock.mockResolvedValue(fakeResponse(409, { message: "Cannot cancel a workflow run that is completed.", status: "409" }));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    fireEvent.click(screen.getByRole("button", { name: "Confirm?" }));
    expect((await screen.findByRole("alert")).textContent).toBe("GitHub API error: 409: Cannot cancel a workflow run that is completed.");
    expect(fetchMock).toHaveBeenCalledWith(expect.stringMatching(/\/repos\/octo\/shop\/actions\/runs\/7\/cancel$/), expect.objectContaining({ method: "POST" }));
  });
});
