// @vitest-environment node
// A check pass against the mock providers' health endpoints over real loopback sockets.
import { afterAll, beforeAll, expect, it } from "vitest";
import { startMockProviders, type MockProviders } from "../../../tools/mock-providers/server.mjs";
import { createAlertBook } from "../alerting/alertBook";
import { mapOfProviders } from "../core/providers";
import { runCheckPass, type ProbeSend } from "./healthChecker";
import { newNode, testStore } from "./testing";
import { findWorkflow } from "./workflowStore";

let mocks: MockProviders;
const zeroPorts = { vercel: 0, render: 0, resend: 0, koyeb: 0, github: 0 };

beforeAll(async () => {
  mocks = await startMockProviders({ ports: zeroPorts });
});
afterAll(() => mocks.close());

async function setHealth(name: string, status: number, latencyMs: number) {
  const response = await fetch(`${mocks.origins.render}/__mock/health`, {
    method: "POST",
    body: JSON.stringify({ name, status, latencyMs }),
  });
  expect(response.status).toBe(200);
}

// What the host's probe does for the document: answer on the status line, never read the body.
const send: ProbeSend = async (url, { headers, signal }) => {
  const response = await fetch(url, { headers, signal });
  await response.body?.cancel();
};

it("classifies chosen latencies of the health endpoints; a silent one fails at the limit", async () => {
  await setHealth("t-120", 503, 120);
  await setHealth("t-700", 200, 700);
  await setHealth("t-1600", 200, 1600);
  await setHealth("t-silent", 200, 5600);
  const t = testStore();
  const s = t.store.getState();
  const id = s.createWorkflow("Mock");
  const names = ["t-120", "t-700", "t-1600", "t-silent"];
  for (const name of names) s.addNode(id, newNode({ label: name, healthEndpoint: mocks.healthUrl(name) }));

  await runCheckPass(id, {
    workflows: t.store,
    tokens: () => mapOfProviders(""),
    send,
    notify: () => {},
    isDragging: () => false,
    alerts: createAlertBook(),
  });

  const nodes = findWorkflow(t.store.getState(), id)!.nodes;
  const [fast, slow, slower, silent] = nodes;
  // Loopback adds a few milliseconds to each chosen latency, never enough to change its class.
  expect(fast).toMatchObject({ health: "healthy", latencyHistory: [fast.latencyMs] });
  expect(fast.latencyMs).toBeGreaterThanOrEqual(120);
  expect(slow.health).toBe("degraded");
  expect(slower).toMatchObject({ health: "unhealthy", latencyHistory: [slower.latencyMs] });
  expect(slower.latencyMs).toBeGreaterThanOrEqual(1600);
  expect(silent).toMatchObject({ health: "unhealthy", latencyMs: null, latencyHistory: [] });
}, 15_000);
