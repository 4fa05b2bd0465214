// The mock providers in the test's own process, answered through the real clients: the origins
// module points at them once they listen, and the rate limiter sends over node's own fetch.
import { startMockProviders, type MockProviders } from "../../../../tools/mock-providers/server.mjs";
import type * as Origins from "../origins";
import type * as Limiter from "../rateLimitedFetch";

const live = { origins: {} as Record<string, string> };

/** The origins module while the mocks listen; read through getters, so it follows `startLiveMocks`. */
export function liveOrigins(): typeof Origins {
  const apis = {
    get vercel() {
      return live.origins.vercel;
    },
    get render() {
      return `${live.origins.render}/v1`;
    },
    get resend() {
      return live.origins.resend;
    },
    get koyeb() {
      return `${live.origins.koyeb}/v1`;
    },
    get github() {
      return live.origins.github;
    },
  };
  return {
    get VERCEL_API() {
      return apis.vercel;
    },
    get RENDER_API() {
      return apis.render;
    },
    get RESEND_API() {
      return apis.resend;
    },
    get KOYEB_API() {
      return apis.koyeb;
    },
    get GITHUB_API() {
      return apis.github;
    },
    PROVIDER_APIS: apis,
  };
}

/** The limiter module with its one fetch sent over node's fetch; the page's abort signals are not node's kind. */
export function overNodeFetch(real: typeof Limiter): typeof Limiter {
  const noProxy = () => Promise.reject(new Error("no host bridge in this test"));
  const nodeFetch: Limiter.Transport = (url, { signal: _signal, ...options } = {}) => fetch(url, options);
  return { ...real, rateLimitedFetch: real.createRateLimitedFetch(noProxy, nodeFetch) };
}

/** Starts the five mocks on free loopback ports and points the origins at them. */
export async function startLiveMocks(): Promise<MockProviders> {
  const mocks = await startMockProviders({ ports: { vercel: 0, render: 0, resend: 0, koyeb: 0, github: 0 } });
  live.origins = mocks.origins;
  return mocks;
}
