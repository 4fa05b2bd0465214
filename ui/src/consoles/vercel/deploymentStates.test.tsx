import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, render, screen, within } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import { afterEach, beforeAll, beforeEach, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import { seededClient } from "../../providers/testing/queryStates";
import statesPage from "../../providers/testing/samples/vercel/deployments-list-states.json";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { DeploymentsTab } from "./DeploymentsTab";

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
  fetchMock.mockReset();
  fetchMock.mockImplementation(async (url) => (url.includes("/v7/deployments") ? fakeResponse(200, statesPage) : fakeResponse(404, "")));
});
afterEach(cleanup);

const rowOf = (uid: string) => document.querySelector<HTMLElement>(`.deployment-row[data-uid="${uid}"]`)!;

it("draws each state of the v7 list in its own look, with the actions the provider allows", async () => {
  render(
    <QueryClientProvider client={seededClient()}>
      <DeploymentsTab search="" />
    </QueryClientProvider>,
  );
  await screen.findAllByText("web-app");
  const drawn = statesPage.deployments.map(({ uid }) => {
    const row = rowOf(uid);
    const badge = row.querySelector(".status-badge")!;
    const actions = within(row).queryAllByRole("button").map((button) => button.textContent);
    return [badge.textContent, badge.className.replace("status-badge status-badge--", ""), actions.join(",")];
  });
  expect(drawn).toEqual([
    ["INITIALIZING", "initializing", "Cancelar"],
    ["QUEUED", "queued", "Cancelar"],
    ["BLOCKED", "blocked", ""],
    ["DELETED", "deleted", ""],
    ["BUILDING", "building", "Cancelar"],
  ]);
  // A build still initializing carries the bar of a build under way.
  expect(rowOf("dpl_TESTstate0001").classList).toContain("deployment-row--initializing");
  // The queued one is still uploading: no address, and nothing says null.
  expect(document.body.textContent).not.toMatch(/null|undefined/);
});
