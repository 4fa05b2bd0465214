import { beforeEach, describe, expect, it, vi } from "vitest";
import { KoyebClient as K } from "./koyebClient";
import { recorder } from "./testing/recordingTransport";
import deployments from "./testing/samples/koyeb/deployments-list.json";
import regions from "./testing/samples/koyeb/regions-list.json";

vi.mock("./rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("./testing/recordingTransport")).recorder.fetch }));

const BASE = `${__TORVANE_ORIGINS__.koyeb}/v1`;
const T = "kyb_1";
const AUTH = { Authorization: "Bearer kyb_1" };
const AUTH_JSON = { ...AUTH, "Content-Type": "application/json" };

beforeEach(() => recorder.reset());

describe("KoyebClient requests", () => {
  it.each([
    ["listApps", () => K.listApps(T), "GET", "/apps", AUTH_JSON, undefined],
    ["listServices", () => K.listServices(T), "GET", "/services", AUTH_JSON, undefined],
    ["getService", () => K.getService(T, "s1"), "GET", "/services/s1", AUTH_JSON, undefined],
    ["service deployments", () => K.listServiceDeployments(T, "s1"), "GET", "/deployments?service_id=s1&limit=10", AUTH_JSON, undefined],
    ["all deployments", () => K.listDeployments(T), "GET", "/deployments?limit=50", AUTH_JSON, undefined],
    ["instances", () => K.listInstances(T, "s1"), "GET", "/instances?service_id=s1", AUTH_JSON, undefined],
    ["all domains", () => K.listDomains(T), "GET", "/domains", AUTH_JSON, undefined],
    ["domains of an empty app id", () => K.listDomains(T, ""), "GET", "/domains", AUTH_JSON, undefined],
    ["domains of one app", () => K.listDomains(T, "a1"), "GET", "/domains?app_id=a1", AUTH_JSON, undefined],
    ["secrets", () => K.listSecrets(T), "GET", "/secrets", AUTH_JSON, undefined],
    ["createSecret", () => K.createSecret(T, { name: "DB", value: "v", type: "sensitive" }), "POST", "/secrets", AUTH_JSON, '{"secret":{"name":"DB","value":"v","type":"sensitive"}}'],
    ["deleteSecret", () => K.deleteSecret(T, "sec1"), "DELETE", "/secrets/sec1", AUTH_JSON, undefined],
    ["regions", () => K.listRegions(T), "GET", "/catalog/regions", AUTH_JSON, undefined],
    ["redeploy", () => K.redeployService(T, "s1"), "POST", "/services/s1/redeploy", AUTH_JSON, '{"use_cache":true}'],
    ["pause", () => K.pauseService(T, "s1"), "POST", "/services/s1/pause", AUTH, undefined],
    ["resume", () => K.resumeService(T, "s1"), "POST", "/services/s1/resume", AUTH, undefined],
    ["createApp", () => K.createApp(T, { name: "web" }), "POST", "/apps", AUTH_JSON, '{"name":"web"}'],
    ["cancelDeployment", () => K.cancelDeployment(T, "d1"), "POST", "/deployments/d1/cancel", AUTH, undefined],
  ])("%s", async (_name, call, method, path, headers, body) => {
    await call();
    expect(recorder.last).toEqual({ method, url: BASE + path, headers, body, signal: undefined });
  });
});

describe("KoyebClient results and errors", () => {
  it.each([
    ["listApps", () => K.listApps(T), "Koyeb apps error: 401"],
    ["listServices", () => K.listServices(T), "Koyeb services error: 401"],
    ["getService", () => K.getService(T, "s"), "Koyeb service error: 401"],
    ["listServiceDeployments", () => K.listServiceDeployments(T, "s"), "Koyeb deployments error: 401"],
    ["listDeployments", () => K.listDeployments(T), "Koyeb deployments error: 401"],
    ["listInstances", () => K.listInstances(T, "s"), "Koyeb instances error: 401"],
    ["listDomains", () => K.listDomains(T), "Koyeb domains error: 401"],
    ["listSecrets", () => K.listSecrets(T), "Koyeb secrets error: 401"],
    ["createSecret", () => K.createSecret(T, { name: "a", value: "b", type: "simple" }), "Koyeb create secret error: 401"],
    ["deleteSecret", () => K.deleteSecret(T, "x"), "Koyeb delete secret error: 401"],
    ["listRegions", () => K.listRegions(T), "Koyeb regions error: 401"],
  ])("%s answered 401", async (_name, call, message) => {
    recorder.answer(401, '{"status":401,"code":"authentication_error"}');
    await expect(call()).rejects.toThrow(new Error(message));
  });

  it("createApp answered 422 reports the status and the first 200 characters of the body", async () => {
    recorder.answer(422, "z".repeat(250));
    await expect(K.createApp(T, { name: "x" })).rejects.toThrow(new Error(`Koyeb create app 422: ${"z".repeat(200)}`));
  });

  it.each([
    ["redeploy", () => K.redeployService(T, "s")],
    ["pause", () => K.pauseService(T, "s")],
    ["resume", () => K.resumeService(T, "s")],
    ["cancel", () => K.cancelDeployment(T, "d")],
  ])("%s answered 404 completes without error", async (_name, call) => {
    recorder.answer(404, "not json");
    await expect(call()).resolves.toBeUndefined();
  });

  it.each([
    ["listSecrets", () => K.listSecrets(T), []],
    ["listApps", () => K.listApps(T), []],
    ["getService", () => K.getService(T, "s"), {}],
    ["createSecret", () => K.createSecret(T, { name: "a", value: "b", type: "simple" }), {}],
  ])("%s falls back when the field is missing", async (_name, call, fallback) => {
    recorder.answer(200, { limit: 20 });
    expect(await call()).toEqual(fallback);
  });

  it("reads commit details from the documented trigger", async () => {
    recorder.answer(200, deployments);
    const [first] = await K.listDeployments(T);
    expect(first.metadata?.git).toMatchObject({ sha: "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678", message: "Fix header layout", branch: "main" });
  });

  it("reads the region catalogue as slug, city and datacenter", async () => {
    recorder.answer(200, regions);
    expect((await K.listRegions(T)).map(({ id, slug, city, datacenter }) => ({ id, slug, city, datacenter }))).toEqual([
      { id: "fra", slug: "fra", city: "Frankfurt", datacenter: "fra1" },
      { id: "was", slug: "was", city: "Washington, D.C.", datacenter: "was1" },
    ]);
  });
});
