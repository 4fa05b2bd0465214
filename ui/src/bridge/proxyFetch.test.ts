import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { probe, proxyFetch } from "./proxyFetch";

type Call = { cmd: string; args: Record<string, unknown> };

/** A stand-in for the host bridge: records calls and answers from a handler. */
function installHost(answer: (call: Call) => unknown) {
  const calls: Call[] = [];
  const host = {
    invoke: vi.fn(async (cmd: string, args: Record<string, unknown> = {}) => {
      calls.push({ cmd, args });
      return answer({ cmd, args });
    }),
  };
  Object.defineProperty(window, "__TORVANE__", { value: host, configurable: true });
  return calls;
}

const okAnswer = (overrides: Record<string, unknown> = {}) => ({
  status: 200,
  statusText: "OK",
  url: "https://api.vercel.com/v9/projects",
  headers: [
    ["Content-Type", "application/json"],
    ["X-RateLimit-Remaining", "99"],
  ],
  body: '{"projects":[]}',
  bodyEncoding: "utf8",
  ...overrides,
});

/** Host answers never arrive until the test says so. */
function hangingHost() {
  return installHost(({ cmd }) => (cmd === "http.cancel" ? null : new Promise(() => undefined)));
}

beforeEach(() => {
  installHost(() => okAnswer());
});

afterEach(() => {
  Reflect.deleteProperty(window, "__TORVANE__");
});

describe("proxyFetch request", () => {
  it("hands method, normalized URL, the caller's headers and the text body to the host", async () => {
    const calls = installHost(() => okAnswer());
    await proxyFetch("HTTPS://API.Vercel.com/v9/projects?limit=1", {
      method: "post",
      headers: { Authorization: "Bearer tok", "Content-Type": "application/json" },
      body: '{"name":"é"}',
    });
    expect(calls).toHaveLength(1);
    expect(calls[0].cmd).toBe("http.fetch");
    expect(calls[0].args).toEqual({
      id: expect.any(Number),
      method: "POST",
      url: "https://api.vercel.com/v9/projects?limit=1",
      headers: [
        ["Authorization", "Bearer tok"],
        ["Content-Type", "application/json"],
      ],
      body: '{"name":"é"}',
    });
  });

  it.each([
    ["a text body gains its content type", { method: "POST", body: "hi" }, [["content-type", "text/plain;charset=UTF-8"]], "hi"],
    ["an empty body is sent as none", { method: "POST", body: "" }, [["content-type", "text/plain;charset=UTF-8"]], null],
    ["a GET has no body", {}, [], null],
    ["header pairs keep their spelling", { headers: [["x-Trace", "1"]] as [string, string][] }, [["x-Trace", "1"]], null],
    ["a Headers object is read too", { headers: new Headers({ Accept: "application/json" }) }, [["accept", "application/json"]], null],
  ])("%s", async (_label, init, headers, body) => {
    const calls = installHost(() => okAnswer());
    await proxyFetch("https://api.vercel.com/x", init);
    expect(calls[0].args.headers).toEqual(headers);
    expect(calls[0].args.body).toBe(body);
    expect(calls[0].args).not.toHaveProperty("bodyBase64");
  });

  it("passes the host-only options beside the request, never as headers", async () => {
    const calls = installHost(() => okAnswer());
    await proxyFetch("https://api.vercel.com/x", {
      maxRedirections: 0,
      connectTimeout: 1500,
      danger: { acceptInvalidCerts: false },
    });
    expect(calls[0].args).toMatchObject({
      maxRedirections: 0,
      connectTimeout: 1500,
      danger: { acceptInvalidCerts: false },
      headers: [],
    });
  });

  it("never sends a proxy, whatever a caller slips in", async () => {
    const calls = installHost(() => okAnswer());
    const init = { proxy: "http://127.0.0.1:3128" } as Parameters<typeof proxyFetch>[1];
    await proxyFetch("https://api.vercel.com/x", init);
    expect(calls[0].args).not.toHaveProperty("proxy");
    expect(JSON.stringify(calls[0].args)).not.toContain("3128");
  });

  it("gives every request its own id", async () => {
    const calls = installHost(() => okAnswer());
    await Promise.all([proxyFetch("https://api.vercel.com/a"), proxyFetch("https://api.vercel.com/b")]);
    expect(calls[0].args.id).not.toBe(calls[1].args.id);
  });

  it("rejects with the host's text", async () => {
    installHost(() => Promise.reject(new Error("url not allowed on the configured scope: https://example.com/")));
    await expect(proxyFetch("https://example.com/")).rejects.toBe(
      "url not allowed on the configured scope: https://example.com/",
    );
  });
});

describe("proxyFetch response", () => {
  it("carries status, reason, final URL and headers; the body reads once", async () => {
    const response = await proxyFetch("https://api.vercel.com/v9/projects");
    expect(response.status).toBe(200);
    expect(response.ok).toBe(true);
    expect(response.statusText).toBe("OK");
    expect(response.url).toBe("https://api.vercel.com/v9/projects");
    expect(response.headers.get("x-ratelimit-remaining")).toBe("99");
    expect(await response.json()).toEqual({ projects: [] });
    expect(response.bodyUsed).toBe(true);
    await expect(response.text()).rejects.toThrow(TypeError);
  });

  it("keeps URL and headers read-only, also on a clone", async () => {
    const response = await proxyFetch("https://api.vercel.com/v9/projects");
    const copy = response.clone();
    expect(() => {
      (response as unknown as { url: string }).url = "https://evil.example/";
    }).toThrow(TypeError);
    expect(() => response.headers.set("X-Extra", "1")).toThrow(TypeError);
    expect(() => copy.headers.delete("Content-Type")).toThrow(TypeError);
    expect(copy.url).toBe(response.url);
    expect(copy.headers.get("content-type")).toBe("application/json");
    expect(await copy.text()).toBe('{"projects":[]}');
    expect(await response.text()).toBe('{"projects":[]}');
  });

  it.each([101, 103, 204, 205, 304])("a %i answer has no body", async (status) => {
    installHost(() => okAnswer({ status, statusText: "", body: "ignored" }));
    const response = await proxyFetch("https://api.vercel.com/x");
    expect(response.status).toBe(status);
    expect(response.body).toBeNull();
    expect(await response.text()).toBe("");
  });

  it("decodes a base64 body into its bytes and passes 4xx through as a response", async () => {
    installHost(() => okAnswer({ status: 404, statusText: "Not Found", body: "iVBORwD/", bodyEncoding: "base64" }));
    const response = await proxyFetch("https://api.vercel.com/x");
    expect(response.ok).toBe(false);
    expect(response.statusText).toBe("Not Found");
    expect([...new Uint8Array(await response.arrayBuffer())]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x00, 0xff]);
  });

  it("sends bytes that are not UTF-8 as base64", async () => {
    const calls = installHost(() => okAnswer());
    await proxyFetch("https://api.vercel.com/x", { method: "PUT", body: new Uint8Array([0xff, 0x00]) });
    expect(calls[0].args).toMatchObject({ body: null, bodyBase64: "/wA=" });
  });
});

describe("cancellation", () => {
  it("fails at once without calling the host when the signal has already fired", async () => {
    const calls = installHost(() => okAnswer());
    const controller = new AbortController();
    controller.abort();
    await expect(proxyFetch("https://api.vercel.com/x", { signal: controller.signal })).rejects.toBe(
      "Request cancelled",
    );
    await expect(probe("https://status.example/health", { signal: controller.signal })).rejects.toBe(
      "Request cancelled",
    );
    expect(calls).toHaveLength(0);
  });

  it("during the exchange fails the page and cancels the same request on the host", async () => {
    const calls = hangingHost();
    const controller = new AbortController();
    const pending = proxyFetch("https://api.vercel.com/x", { signal: controller.signal });
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    controller.abort();
    await expect(pending).rejects.toBe("Request cancelled");
    expect(calls[1]).toEqual({ cmd: "http.cancel", args: { id: calls[0].args.id } });
  });
});

describe("probe", () => {
  it("asks the host for status and latency only", async () => {
    const calls = installHost(() => ({ status: 503, ok: false, latencyMs: 120 }));
    const result = await probe("https://status.example/health", {
      headers: { Authorization: "Bearer tok" },
      timeoutMs: 5000,
    });
    expect(result).toEqual({ status: 503, ok: false, latencyMs: 120 });
    expect(calls[0]).toEqual({
      cmd: "http.probe",
      args: {
        id: expect.any(Number),
        url: "https://status.example/health",
        headers: [["Authorization", "Bearer tok"]],
        timeoutMs: 5000,
      },
    });
  });

  it("cancels on the host when the signal fires", async () => {
    const calls = hangingHost();
    const controller = new AbortController();
    const pending = probe("https://status.example/health", { signal: controller.signal });
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    controller.abort();
    await expect(pending).rejects.toBe("Request cancelled");
    expect(calls[1]).toEqual({ cmd: "http.cancel", args: { id: calls[0].args.id } });
  });
});
