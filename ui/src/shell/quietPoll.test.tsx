// A poll whose answers equal what the cache holds must cost the views nothing: the cache keeps
// the same references (structural sharing), the lists derived from them are memoised on them,
// and so no view commits. Counted with a profiler over the mock providers, answered live.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, render, waitFor } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import { Profiler, type ComponentType } from "react";
import { afterAll, afterEach, beforeAll, beforeEach, expect, it, vi } from "vitest";
import type { MockProviders } from "../../../tools/mock-providers/server.mjs";
import { startLiveMocks } from "../providers/testing/liveMocks";
import { resetAppStore, useAppStore } from "../core/appStore";
import { AlertsView } from "./alerts/AlertsView";
import VercelConsole from "../consoles/vercel/VercelConsole";
import RenderConsole from "../consoles/render/RenderConsole";
import ResendConsole from "../consoles/resend/ResendConsole";
import KoyebConsole from "../consoles/koyeb/KoyebConsole";
import GithubConsole from "../consoles/github/GithubConsole";
import { CommandPalette } from "./palette/CommandPalette";
import { usePaletteOpen } from "./palette/paletteOpen";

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
  useAppStore.getState().setTokens({ vercel: T, render: T, resend: T, koyeb: T, github: T });
});
afterEach(() => {
  cleanup();
  usePaletteOpen.getState().hide();
});

function OpenPalette() {
  usePaletteOpen.getState().show();
  return <CommandPalette />;
}

// The dashboard is left out: its "Actualizado …" line reads again as a poll ends, by design; its
// own tests count the draws of the rest of the view.
const VIEWS: [string, ComponentType][] = [
  ["alerts and feed", AlertsView],
  ["Vercel console", VercelConsole],
  ["Render console", RenderConsole],
  ["Resend console", ResendConsole],
  ["Koyeb console", KoyebConsole],
  ["GitHub console", GithubConsole],
  ["command palette", OpenPalette],
];

/** No fetch under way, also after the lists that the first answers open (each list's details). */
async function settled(client: QueryClient) {
  await waitFor(() => expect(client.isFetching()).toBe(0), { timeout: 5000 });
  await act(() => new Promise((resolve) => setTimeout(resolve, 400)));
  await waitFor(() => expect(client.isFetching()).toBe(0), { timeout: 5000 });
}

it.each(VIEWS)("%s: an equal refetch commits nothing", async (_name, View) => {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  let commits = 0;
  render(
    <QueryClientProvider client={client}>
      <Profiler id="view" onRender={() => commits++}>
        <View />
      </Profiler>
    </QueryClientProvider>,
  );
  await settled(client);
  const before = commits;
  await act(() => client.refetchQueries());
  await settled(client);
  expect(commits - before).toBe(0);
}, 20000);
