import { beforeEach, describe, expect, it, vi } from "vitest";
import { KoyebClient as K, canCancelKoyebDeployment, canPauseKoyebService, canResumeKoyebService, koyebDeploymentState, koyebServiceState } from "./client";
import { fakeResponse } from "../testing/fakeResponse";
import { recorder } from "../testing/recordingTransport";
import deploymentGet from "../testing/samples/koyeb/deployment-get.json";
import terminated from "../testing/samples/koyeb/deployment-terminated.json";
import deployments from "../testing/samples/koyeb/deployments-list.json";
import fieldsError from "../testing/samples/koyeb/error-400-fields.json";
import forbidden from "../testing/samples/koyeb/error-403.json";
import regions from "../testing/samples/koyeb/regions-list.json";
import secretRequest from "../testing/samples/koyeb/secret-create-request.json";
import secretCreated from "../testing/samples/koyeb/secret-create.json";
import paused from "../testing/samples/koyeb/services-list-paused.json";

vi.mock("../rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch }));

const BASE = `${__TORVANE_ORIGINS__.koyeb}/v1`;
const T = "kyb_1";
const AUTH = { Authorization: "Bearer kyb_1" };
const AUTH_JSON = { ...AUTH, "Content-Type": "application/json" };

beforeEach(() => recorder.reset());

describe("KoyebClient requests", () => {
  it.each([
    ["listApps", () => K.listApps(T), "GET", "/apps?limit=100", AUTH_JSON, undefined],
    ["listServices", () => K.listServices(T), "GET", "/services?limit=100", AUTH_JSON, undefined],
    ["getService", () => K.getService(T, "s1"), "GET", "/services/s1", AUTH_JSON, undefined],
    ["service deployments", () => K.listServiceDeployments(T, "s1"), "GET", "/deployments?service_id=s1&limit=10", AUTH_JSON, undefined],
    ["all deployments", () => K.listDeployments(T), "GET", "/deployments?limit=50", AUTH_JSON, undefined],
    ["instances", () => K.listInstances(T, "s1"), "GET", "/instances?service_id=s1&limit=100", AUTH_JSON, undefined],
    ["all domains", () => K.listDomains(T), "GET", "/domains?limit=100", AUTH_JSON, undefined],
    ["domains of an empty app id", () => K.listDomains(T, ""), "GET", "/domains?limit=100", AUTH_JSON, undefined],
    ["domains of one app", () => K.listDomains(T, "a1"), "GET", "/domains?app_ids=a1&limit=100", AUTH_JSON, undefined],
    ["secrets", () => K.listSecrets(T), "GET", "/secrets?limit=100", AUTH_JSON, undefined],
    ["createSecret", () => K.createSecret(T, { name: secretRequest.name, value: secretRequest.value }), "POST", "/secrets", AUTH_JSON, JSON.stringify(secretRequest)],
    ["deleteSecret", () => K.deleteSecret(T, "sec1"), "DELETE", "/secrets/sec1", AUTH_JSON, undefined],
    ["regions", () => K.listRegions(T), "GET", "/catalog/regions?limit=100", AUTH_JSON, undefined],
    ["redeploy", () => K.redeployService(T, "s1"), "POST", "/services/s1/redeploy", AUTH_JSON, '{"use_cache":true}'],
    ["pause", () => K.pauseService(T, "s1"), "POST", "/services/s1/pause", AUTH, undefined],
    ["resume", () => K.resumeService(T, "s1"), "POST", "/services/s1/resume", AUTH, undefined],
    ["createApp", () => K.createApp(T, { name: "web" }), "POST", "/apps", AUTH_JSON, '{"name":"web"}'],
    ["cancelDeployment", () => K.cancelDeployment(T, "d1"), "POST", "/deployments/d1/cancel", AUTH, undefined],
  ])("%s", async (_name, call, method, path, headers, body) => {
    await call().catch(() => undefined);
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
    ["createSecret", () => K.createSecret(T, { name: "a", value: "b" }), "Koyeb create secret error 401: Request unauthenticated"],
    ["deleteSecret", () => K.deleteSecret(T, "x"), "Koyeb delete secret error 401: Request unauthenticated"],
    ["listRegions", () => K.listRegions(T), "Koyeb regions error: 401"],
  ])("%s answered 401", async (_name, call, message) => {
    recorder.answer(401, '{"status":401,"code":"authentication_error","message":"Request unauthenticated"}');
    await expect(call()).rejects.toHaveProperty("message", message);
  });

  it("createApp answered 422 reports the status and the first 200 characters of the body", async () => {
    recorder.answer(422, "z".repeat(250));
    await expect(K.createApp(T, { name: "x" })).rejects.toHaveProperty("message", `Koyeb create app 422: ${"z".repeat(200)}`);
  });

  it.each([
    ["redeploy", () => K.redeployService(T, "s"), "Koyeb redeploy error 403: Insufficient permission for this resource."],
    ["pause", () => K.pauseService(T, "s"), "Koyeb pause error 403: Insufficient permission for this resource."],
    ["resume", () => K.resumeService(T, "s"), "Koyeb resume error 403: Insufficient permission for this resource."],
    ["cancel", () => K.cancelDeployment(T, "d"), "Koyeb cancel deployment error 403: Insufficient permission for this resource."],
  ])("a refused %s fails with the provider's message", async (_name, call, message) => {
    recorder.answer(403, forbidden);
    await expect(call()).rejects.toHaveProperty("message", message);
  });

  it("a refused create names the fields the provider rejects", async () => {
    recorder.answer(400, fieldsError);
    await expect(K.createApp(T, { name: "x" })).rejects.toThrow(/^Koyeb create app 400: .+\(.+: .+\)$/);
  });

  it("creates a secret and keeps no value from the answer", async () => {
    recorder.answer(200, { secret: { ...secretCreated.secret, value: "postgres://user:pass@db" } });
    expect(JSON.stringify(await K.createSecret(T, { name: "DATABASE_URL", value: "postgres://user:pass@db" }))).not.toContain("postgres");
  });

  it("reads commit details from the documented trigger", async () => {
    recorder.answer(200, deployments);
    const [first] = await K.listDeployments(T);
    expect(first).toEqual({
      id: "9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a",
      service_id: "5f3a2c1e-8b7d-4e6f-9a0b-1c2d3e4f5a6b",
      status: "HEALTHY",
      state: "HEALTHY",
      version: "2",
      created_at: "2024-05-29T19:27:00.000000Z",
      ended_at: "2024-05-29T19:29:40.000000Z",
      metadata: { git: { sha: "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678", message: "Fix header layout", branch: "main" } },
    });
    expect(JSON.stringify(await K.listDeployments(T))).not.toMatch(/"env"|"value"|definition/);
  });

  it("ends a failed deployment at terminated_at and offers no cancel for it", async () => {
    recorder.answer(200, terminated);
    const [failed] = await K.listServiceDeployments(T, "s");
    expect([failed.ended_at, failed.state, canCancelKoyebDeployment(failed)]).toEqual(["2026-01-01T11:02:05Z", "ERROR", false]);
  });

  it("reads the commit from the provisioned git data when the trigger has none", async () => {
    recorder.answer(200, { deployments: [{ id: "d", metadata: { git: { git_env: { sha: "abc", commit_message: "From env" } } } }] });
    expect((await K.listDeployments(T))[0].metadata.git).toEqual({ sha: "abc", message: "From env", branch: undefined });
  });

  it("takes port, scaling and regions from the active deployment's definition", async () => {
    recorder.route((r) => (r.url.includes("/deployments/") ? fakeResponse(200, deploymentGet) : fakeResponse(200, { service: paused.services[0] })));
    const detail = await K.getService(T, "svc");
    expect(recorder.requests.map((r) => r.url.slice(BASE.length))).toEqual(["/services/svc", "/deployments/aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"]);
    expect(detail).toMatchObject({ status: "PAUSED", state: "STOPPED", version: "12", port: 8000, scalings: { min: 1, max: 3 }, regions: ["fra", "was"] });
  });

  it("offers resume for a paused service and pause only for a healthy one", async () => {
    recorder.answer(200, paused);
    const [service] = (await K.listServices(T)).items;
    expect([service.state, canResumeKoyebService(service), canPauseKoyebService(service)]).toEqual(["STOPPED", true, false]);
  });

  it.each([
    ["STARTING", "PROVISIONING"],
    ["RESUMING", "PROVISIONING"],
    ["PAUSING", "STOPPED"],
    ["PAUSED", "STOPPED"],
    ["DEGRADED", "DEGRADED"],
    ["NEW_WORD", "OTHER"],
  ])("service status %s is %s", (status, state) => expect(koyebServiceState(status)).toBe(state));

  it.each([
    ["SCHEDULED", "PENDING", true],
    ["ALLOCATING", "PROVISIONING", true],
    ["STARTING", "PROVISIONING", true],
    ["PENDING", "PENDING", true],
    ["CANCELING", "CANCELED", false],
    ["ERRORING", "ERROR", false],
    ["SLEEPING", "STOPPED", false],
    ["HEALTHY", "HEALTHY", false],
  ])("deployment status %s is %s, cancel offered: %s", (status, state, cancel) => {
    expect([koyebDeploymentState(status), canCancelKoyebDeployment({ status })]).toEqual([state, cancel]);
  });

  it("follows has_next, or count where a list has no has_next, by offset", async () => {
    recorder.route((r) => {
      const offset = Number(new URL(r.url).searchParams.get("offset") ?? 0);
      const items = Array.from({ length: offset === 0 ? 100 : 5 }, (_, i) => ({ id: `x${offset + i}`, name: "n" }));
      return fakeResponse(200, r.url.includes("/apps") ? { apps: items, has_next: offset === 0 } : { secrets: items, count: 105 });
    });
    expect((await K.listApps(T)).items).toHaveLength(105);
    expect((await K.listSecrets(T)).items).toHaveLength(105);
    expect(recorder.requests.map((r) => r.url.slice(BASE.length))).toEqual(["/apps?limit=100", "/apps?limit=100&offset=100", "/secrets?limit=100", "/secrets?limit=100&offset=100"]);
  });

  it("keeps only the asked app's domains", async () => {
    recorder.answer(200, { domains: [{ id: "1", app_id: "a1" }, { id: "2", app_id: "a2" }], count: 2 });
    expect((await K.listDomains(T, "a1")).items.map((d) => d.id)).toEqual(["1"]);
  });

  it("reads the region catalogue as slug, city and datacenter", async () => {
    recorder.answer(200, regions);
    expect((await K.listRegions(T)).items).toEqual([
      { id: "fra", slug: "fra", city: "Frankfurt", country: "", datacenter: "fra1" },
      { id: "was", slug: "was", city: "Washington, D.C.", country: "", datacenter: "was1" },
    ]);
  });
});
