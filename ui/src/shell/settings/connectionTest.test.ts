import { describe, expect, it, vi } from "vitest";
import { mapOfProviders } from "../../core/providers";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import type { HttpResponse, RequestOptions } from "../../providers/rateLimitedFetch";
import { OFFLINE_MESSAGE, runConnectionTest, runGlobalHealthTest, type TestEffects } from "./connectionTest";
import { PROVIDER_SETTINGS, providerSetting } from "./providerSettings";

function effects(answer: () => Promise<HttpResponse>, saveToken: TestEffects["saveToken"] = async () => {}) {
  return {
    fetch: vi.fn((_url: string, _options?: RequestOptions) => answer()),
    saveToken: vi.fn(saveToken),
    setToken: vi.fn(),
    setServiceStatus: vi.fn(),
    setGithubUser: vi.fn(),
  };
}

describe("runConnectionTest", () => {
  it("sends the token as typed, then stores exactly that text", async () => {
    const fx = effects(async () => fakeResponse(200, { user: {} }));
    const accepted = vi.fn();
    const outcome = await runConnectionTest(providerSetting("vercel"), "vcp_abc ", fx, accepted);
    expect(outcome).toEqual({ state: "ok" });
    expect(fx.fetch).toHaveBeenCalledWith(expect.stringMatching(/\/v2\/user$/), {
      method: "GET",
      headers: { Authorization: "Bearer vcp_abc " },
    });
    expect(accepted).toHaveBeenCalledOnce();
    expect(fx.saveToken).toHaveBeenCalledWith("vercel", "vcp_abc ");
    expect(fx.setToken).toHaveBeenCalledWith("vercel", "vcp_abc ");
    expect(fx.setServiceStatus).toHaveBeenCalledWith("vercel", "ok");
    expect(fx.setGithubUser).not.toHaveBeenCalled();
  });

  it.each([
    ["401 with a message", fakeResponse(401, { message: "Invalid token" }), "Invalid token"],
    ["403 with an empty body", fakeResponse(403, ""), "HTTP 403"],
    ["401 with an error field", fakeResponse(401, { error: "unauthorized" }), "unauthorized"],
    ["message preferred over error", fakeResponse(401, { message: "m", error: "e" }), "m"],
    ["error given as an object", fakeResponse(403, { error: { code: "forbidden", message: "Not allowed" } }), "Not allowed"],
    ["error object without a message", fakeResponse(400, { error: { code: "bad" } }), '{"code":"bad"}'],
    ["body that is not JSON", fakeResponse(500, "<html>"), "HTTP 500"],
  ])("a refused token (%s) keeps the store's token", async (_label, response, message) => {
    const fx = effects(async () => response);
    const outcome = await runConnectionTest(providerSetting("render"), "rnd_x", fx);
    expect(outcome).toEqual({ state: "error", message });
    expect(fx.saveToken).not.toHaveBeenCalled();
    expect(fx.setToken).not.toHaveBeenCalled();
    expect(fx.setServiceStatus).toHaveBeenCalledWith("render", "error");
  });

  it("reports no connection when the request fails and leaves the store's token alone", async () => {
    const fx = effects(() => Promise.reject("Load failed"));
    const outcome = await runConnectionTest(providerSetting("koyeb"), "koyeb_x", fx);
    expect(outcome).toEqual({ state: "error", message: OFFLINE_MESSAGE });
    expect(fx.setToken).not.toHaveBeenCalled();
    expect(fx.setServiceStatus).toHaveBeenLastCalledWith("koyeb", "error");
  });

  it("tells a token the keychain refused from a failed connection, changing neither token nor status", async () => {
    const refusal = { kind: "locked", message: "Platform secure storage failure: the keychain is locked" };
    const fx = effects(async () => fakeResponse(200, {}), () => Promise.reject(refusal));
    const outcome = await runConnectionTest(providerSetting("koyeb"), "koyeb_x", fx);
    expect(outcome).toEqual({ state: "unsaved", error: refusal });
    expect(fx.setToken).not.toHaveBeenCalled();
    expect(fx.setServiceStatus).not.toHaveBeenCalled();
  });

  it.each([
    [{ login: "octo" }, "octo"],
    [{ id: 1 }, null],
  ])("GitHub remembers the login of %j", async (body, login) => {
    const fx = effects(async () => fakeResponse(200, body));
    await runConnectionTest(providerSetting("github"), "ghp_x", fx);
    expect(fx.fetch.mock.calls[0][1]).toEqual({
      method: "GET",
      headers: {
        Authorization: "Bearer ghp_x",
        Accept: "application/vnd.github+json",
        "User-Agent": "Torvane/1.0",
        "X-GitHub-Api-Version": "2022-11-28",
      },
    });
    expect(fx.setGithubUser).toHaveBeenCalledWith(login);
  });

  it("ignores a passing GitHub answer whose body cannot be read", async () => {
    const fx = effects(async () => fakeResponse(200, "not json"));
    expect(await runConnectionTest(providerSetting("github"), "ghp_x", fx)).toEqual({ state: "ok" });
    expect(fx.setGithubUser).not.toHaveBeenCalled();
  });
});

describe("runGlobalHealthTest", () => {
  it("tests stored tokens one after another with only the Authorization header", async () => {
    const order: string[] = [];
    const fetch = vi.fn(async (url: string, _options?: RequestOptions) => {
      order.push(url);
      if (url.includes("/v1/apps")) throw "refused";
      return fakeResponse(url.endsWith("/user") && !url.includes("/v2/") ? 401 : 200, {});
    });
    const tokens = { ...mapOfProviders(""), vercel: "a", koyeb: "b", github: "c" };
    const results = await runGlobalHealthTest(PROVIDER_SETTINGS, tokens, fetch);
    expect(results).toEqual({ vercel: "ok", render: "idle", resend: "idle", koyeb: "error", github: "error" });
    expect(order.map((url) => new URL(url).pathname)).toEqual(["/v2/user", "/v1/apps", "/user"]);
    expect(fetch.mock.calls[0][1]).toMatchObject({ method: "GET", headers: { Authorization: "Bearer a" } });
  });

  it("counts a probe that does not answer in time as failed, cancels it and goes on", async () => {
    const signals: AbortSignal[] = [];
    const fetch = vi.fn((url: string, options?: RequestOptions) => {
      signals.push(options!.signal!);
      // An origin in back-off: the limiter would sit on this request for minutes.
      return url.includes("/v2/") ? new Promise<HttpResponse>(() => {}) : Promise.resolve(fakeResponse(200, {}));
    });
    const tokens = { ...mapOfProviders(""), vercel: "a", github: "c" };
    const results = await runGlobalHealthTest(PROVIDER_SETTINGS, tokens, fetch, 20);
    expect(results).toEqual({ vercel: "error", render: "idle", resend: "idle", koyeb: "idle", github: "ok" });
    expect(signals.map((signal) => signal.aborted)).toEqual([true, false]);
  });
});
