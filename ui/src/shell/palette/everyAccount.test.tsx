import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, render, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useProviderEventFeed } from "../../alerting/eventFeed";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { usePaletteInputs } from "./usePaletteInputs";
import { usePaletteEntries } from "../../topology/palette/usePaletteEntries";
import { acrossAccounts, markCommandItem } from "../../providers/accountLists";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import { OtherAccountsReader, useOtherAccountLists } from "../../providers/queries/otherAccounts";

const fetchMock = vi.hoisted(() => vi.fn<(url: string, options?: { headers?: Record<string, string> }) => Promise<HttpResponse>>());
vi.mock("../../providers/rateLimitedFetch", () => ({ rateLimitedFetch: fetchMock }));

beforeEach(() => {
  localStorage.clear();
  resetAppStore();
  useOtherAccountLists.setState({}, true);
});
afterEach(cleanup);

const deployment = (uid: string, name: string, projectId: string) => ({ uid, name, projectId, url: `${uid}.example.test`, readyState: "ERROR", target: "production", createdAt: Date.now() - 60_000 });
const BY_TOKEN: Record<string, { deployments: unknown[]; projects: unknown[] }> = {
  vcp_personal: { deployments: [deployment("d1", "site", "p1")], projects: [{ id: "p1", name: "site" }] },
  vcp_team: { deployments: [deployment("d2", "shop", "p2")], projects: [{ id: "p2", name: "shop" }] },
};

function answerVercel() {
  fetchMock.mockImplementation(async (url, options) => {
    const data = BY_TOKEN[(options?.headers?.Authorization ?? "").replace("Bearer ", "")];
    if (!data) return fakeResponse(401, {});
    const path = new URL(url).pathname;
    if (path.includes("/deployments")) return fakeResponse(200, { deployments: data.deployments });
    if (path.includes("/projects")) return fakeResponse(200, { projects: data.projects });
    return fakeResponse(404, {});
  });
}

let seen: { palette: { title: string; subtitle: string; id: string }[]; nodes: string[]; feed: { id: string; title: string }[] };
function Probe() {
  const vercel = usePaletteInputs().providers.find((group) => group.provider === "vercel")!;
  const nodes = usePaletteEntries().filter((entry) => entry.provider === "vercel");
  const feed = useProviderEventFeed().events.filter((event) => event.source === "vercel");
  seen = { palette: vercel.items.map(({ id, title, subtitle }) => ({ id, title, subtitle })), nodes: nodes.map((entry) => entry.resourceName), feed: feed.map(({ id, title }) => ({ id, title })) };
  return null;
}

const show = () =>
  render(
    <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
      <OtherAccountsReader />
      <Probe />
    </QueryClientProvider>,
  );

describe("objects of every account", () => {
  it("lists each account's objects in both palettes and the feed, named by account, and leaves one account's unnamed", async () => {
    answerVercel();
    useAppStore.getState().setToken("vercel", "vcp_personal");
    show();
    await waitFor(() => expect(seen.nodes).toEqual(["site"]));
    await waitFor(() => expect(seen.feed.map((event) => event.title)).toEqual(["Vercel — site deployment failed"]));
    expect(seen.palette.map((item) => item.title)).toEqual(["site"]);
    expect(seen.palette[0].subtitle).not.toContain("Principal");

    act(() => useAppStore.getState().setAccount("vercel", { id: "team", name: "Equipo", teamId: "team_1" }, "vcp_team"));
    await waitFor(() => expect(seen.nodes).toEqual(["site · Principal", "shop · Equipo"]));
    await waitFor(() => expect(seen.palette.map((item) => [item.title, item.subtitle.split(" · ")[0]])).toEqual([["site", "Principal"], ["shop", "Equipo"]]));
    await waitFor(() => expect(seen.feed.map((event) => event.title).sort()).toEqual(["Vercel — shop deployment failed · Equipo", "Vercel — site deployment failed · Principal"]));
    // The first account's ids stay what a focus or a node already names; the other's cannot clash with them.
    expect(seen.palette.map((item) => item.id)).toEqual(["v-d1", "team/v-d2"]);

    act(() => useAppStore.getState().removeAccount("vercel", "team"));
    await waitFor(() => expect(seen.nodes).toEqual(["site"]));
  });

  it("keeps a single account's list as it is, the very same list", () => {
    const items = [{ id: "a", title: "a", subtitle: "", searchable: [], focus: { tab: "t", item: "a" } }];
    expect(acrossAccounts({ account: "default", label: "Principal", items }, [], markCommandItem)).toBe(items);
    expect(acrossAccounts({ account: "default", label: "Principal", items }, [{ account: "b", label: "B", items: [] }], markCommandItem)).toEqual([
      { ...items[0], subtitle: "Principal", searchable: ["Principal"], focus: { tab: "t", item: "a", account: "default" } },
    ]);
  });
});
