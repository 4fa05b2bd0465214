// @vitest-environment node
// Refused tokens against the mock providers' scenarios over real loopback sockets.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startMockProviders, type MockProviders } from "../../../tools/mock-providers/server.mjs";
import { create } from "zustand";
import type { NotificationFields, TokenMap } from "../core/appStore";
import { mapOfProviders, PROVIDER_IDS, type ProviderId } from "../core/providers";
import { createRateLimitedFetch, type HttpResponse, type Transport } from "../providers/rateLimitedFetch";
import { tokenAnswerListener, useTokenAttention, watchTokenAttention } from "./tokenAttention";

let mocks: MockProviders;

beforeAll(async () => {
  mocks = await startMockProviders({ ports: mapOfProviders(0) });
});
afterAll(() => mocks.close());

const PATHS: Record<ProviderId, string> = {
  vercel: "/v9/projects",
  render: "/v1/services",
  resend: "/domains",
  koyeb: "/v1/apps",
  github: "/user/repos",
};

async function scenario(provider: ProviderId, name: string) {
  const response = await fetch(`${mocks.origins[provider]}/__mock/scenario`, { method: "POST", body: JSON.stringify({ scenario: name }) });
  expect(response.status).toBe(200);
}

describe.each(PROVIDER_IDS)("token attention for %s", (provider) => {
  it("makes one record per refused episode, not per request, and clears on a good answer", async () => {
    const transport: Transport = async (url, options) => (await fetch(url, options)) as unknown as HttpResponse;
    const fetcher = createRateLimitedFetch(async () => transport, transport);
    const notes: NotificationFields[] = [];
    const tokens = { ...mapOfProviders("tok-other"), [provider]: "tok-stored" };
    fetcher.onAnswer(tokenAnswerListener({ origins: mocks.origins, tokens: () => tokens, notify: (f) => notes.push(f) }));
    useTokenAttention.setState({ attention: mapOfProviders(false) });
    const ask = async (token: string) => {
      const response = await fetcher(mocks.origins[provider] + PATHS[provider], { headers: { Authorization: `Bearer ${token}` } });
      await response.text();
      return response.status;
    };
    const flagged = () => useTokenAttention.getState().attention[provider];

    await scenario(provider, "unauthorized");
    const refused = await ask("tok-stored");
    expect([401, 403]).toContain(refused);
    await ask("tok-stored");
    // A draft token under test in Settings says nothing of the stored one.
    await ask("tok-draft");
    expect(notes).toEqual([expect.objectContaining({ service: provider, severity: "warning", title: expect.stringContaining("token needs attention") })]);
    expect(flagged()).toBe(true);

    await scenario(provider, "ok");
    expect(await ask("tok-stored")).toBe(200);
    expect(flagged()).toBe(false);
    await scenario(provider, "unauthorized");
    await ask("tok-stored");
    expect(notes).toHaveLength(2);
    await scenario(provider, "ok");
  });
});

it("starts a new episode when the token changes", () => {
  type Listener = Parameters<typeof watchTokenAttention>[0] extends { onAnswer(l: infer L): unknown } ? L : never;
  let answer: Listener = () => {};
  const app = create<{ tokens: TokenMap; addNotification(f: NotificationFields): void }>()(() => ({
    tokens: mapOfProviders("old"),
    addNotification: (f) => notes.push(f),
  }));
  const notes: NotificationFields[] = [];
  const store = create(() => useTokenAttention.getState());
  store.setState({ attention: mapOfProviders(false), clear: (p) => store.setState((s) => ({ attention: { ...s.attention, [p]: false } })) });
  const stop = watchTokenAttention({ onAnswer: (l) => ((answer = l), () => {}) }, app, store);
  const refusal = { status: 401, ok: false, statusText: "", headers: { get: () => null } } as unknown as HttpResponse;
  answer(`${__TORVANE_ORIGINS__.render}/v1/services`, { headers: { Authorization: "Bearer old" } }, refusal);
  expect(store.getState().attention.render).toBe(true);
  app.setState({ tokens: { ...mapOfProviders("old"), render: "new" } });
  expect(store.getState().attention).toEqual(mapOfProviders(false));
  answer(`${__TORVANE_ORIGINS__.render}/v1/services`, { headers: { Authorization: "Bearer new" } }, refusal);
  expect(notes).toHaveLength(2);
  stop();
});
