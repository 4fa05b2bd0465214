import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { createAlertBook } from "../alerting/alertBook";
import { connectivityListeners, INITIAL_FACTS, useConnectivity } from "../alerting/connectivity";
import { providerAlertListeners } from "../alerting/providerAlerts";
import { resetAppStore, unreadCount, useAppStore } from "../core/appStore";
import { mapOfProviders } from "../core/providers";
import { rateLimitedFetch } from "../providers/rateLimitedFetch";
import { fakeResponse } from "../providers/testing/fakeResponse";
import { runCheckPass } from "./healthChecker";
import { nodeFromDescriptor } from "./palette/descriptor";
import { sendProbe } from "./probeTransport";
import { newEdge, newNode, testStore } from "./testing";
import { findWorkflow } from "./workflowStore";

// The host: the user's health URL on the provider's origin answers 503, the provider's API 200.
vi.mock("../bridge/proxyFetch", () => ({
  probe: async () => ({ status: 503, ok: false }),
  proxyFetch: async () => fakeResponse(200, []),
}));

const { render } = __TORVANE_ORIGINS__;
const MINUTE = 60_000;
let stop: Array<() => void> = [];

beforeEach(() => {
  resetAppStore();
  useConnectivity.setState({ facts: INITIAL_FACTS, offline: false });
});
afterEach(() => {
  for (const unhook of stop) unhook();
  stop = [];
});

it("a probe failing on a provider's origin feeds its node only: one alert that lasts, no provider outage", async () => {
  const book = createAlertBook();
  const clock = { now: Date.parse("2025-03-01T10:00:00.000Z") };
  const notify = (fields: Parameters<ReturnType<typeof useAppStore.getState>["addNotification"]>[0]) =>
    useAppStore.getState().addNotification(fields);
  const provider = providerAlertListeners({ origins: __TORVANE_ORIGINS__, book, notify, paused: () => false, now: () => clock.now });
  const connectivity = connectivityListeners(__TORVANE_ORIGINS__);
  stop = [
    rateLimitedFetch.onAnswer(provider.answer),
    rateLimitedFetch.onTransportError(provider.failure),
    rateLimitedFetch.onAnswer(connectivity.answer),
  ];

  const t = testStore();
  const workflowId = t.store.getState().createWorkflow("Prod");
  const gateway = t.store.getState().addNode(workflowId, newNode({ resourceName: "gateway" }));
  const descriptor = { provider: "render", resourceType: "render_service", resourceId: "srv-1", resourceName: "billing" } as const;
  const billing = t.store.getState().addNode(workflowId, nodeFromDescriptor({ ...descriptor, healthEndpoint: `${render}/healthz` }, { x: 0, y: 0 }));
  t.store.getState().addEdge(workflowId, newEdge(gateway, billing, { alertEnabled: true }));
  const pass = () =>
    runCheckPass(workflowId, {
      workflows: t.store,
      tokens: () => ({ ...mapOfProviders(""), render: "rnd_t" }),
      send: sendProbe,
      notify,
      isDragging: () => false,
      alerts: book,
      now: () => new Date(clock.now),
    });

  // Six minutes of checks every minute, the provider's own queries answering in between.
  for (let minute = 0; minute < 6; minute++) {
    await pass();
    await rateLimitedFetch(`${render}/v1/services?limit=100`, { headers: { Authorization: "Bearer rnd_t" } });
    clock.now += MINUTE;
  }

  const node = findWorkflow(t.store.getState(), workflowId)!.nodes.find((n) => n.id === billing)!;
  expect(node.health).toBe("unhealthy");
  const loud = useAppStore.getState().notifications.filter((n) => !n.quiet).map((n) => n.title);
  expect(loud).toEqual(["billing está caído"]);
  expect(unreadCount(useAppStore.getState().notifications)).toBe(1);
  expect(book.active().map((alert) => alert.key)).toEqual([`${workflowId}:${billing}`]);
  expect(useConnectivity.getState().facts.failingSinceAnswer).toBe(false);
});
