import { beforeEach, describe, expect, it, vi } from "vitest";
import { RenderClient as R } from "./renderClient";
import { recorder } from "./testing/recordingTransport";
import customDomains from "./testing/samples/render/custom-domains-list.json";
import deployCreated from "./testing/samples/render/deploy-create-201.json";
import deploys from "./testing/samples/render/deploys-list.json";
import envVars from "./testing/samples/render/env-vars-list.json";
import owners from "./testing/samples/render/owners-list.json";
import serviceGet from "./testing/samples/render/service-get.json";
import services from "./testing/samples/render/services-list.json";

vi.mock("./rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("./testing/recordingTransport")).recorder.fetch }));

const BASE = `${__TORVANE_ORIGINS__.render}/v1`;
const T = "rnd_1";
const AUTH = { Authorization: "Bearer rnd_1" };
const AUTH_JSON = { ...AUTH, "Content-Type": "application/json" };
const newService = { type: "web_service", name: "api", repo: "https://github.com/a/b", branch: "main", plan: "starter", region: "oregon" };

beforeEach(() => recorder.reset());

describe("RenderClient requests", () => {
  it.each([
    ["listServices", () => R.listServices(T), "GET", "/services?limit=100", AUTH_JSON, undefined],
    ["getService", () => R.getService(T, "srv-1"), "GET", "/services/srv-1", AUTH_JSON, undefined],
    ["listDeploys", () => R.listDeploys(T, "srv-1"), "GET", "/services/srv-1/deploys?limit=5", AUTH_JSON, undefined],
    ["triggerDeploy", () => R.triggerDeploy(T, "srv-1"), "POST", "/services/srv-1/deploys", AUTH_JSON, '{"clearCache":"do_not_clear"}'],
    ["suspend", () => R.suspendService(T, "srv-1"), "POST", "/services/srv-1/suspend", AUTH, undefined],
    ["resume", () => R.resumeService(T, "srv-1"), "POST", "/services/srv-1/resume", AUTH, undefined],
    ["createService", () => R.createService(T, newService), "POST", "/services", AUTH_JSON, JSON.stringify(newService)],
    ["cancelDeploy", () => R.cancelDeploy(T, "srv-1", "dep-2"), "POST", "/services/srv-1/deploys/dep-2/cancel", AUTH, undefined],
    ["getOwner", () => R.getOwner(T), "GET", "/owners", AUTH_JSON, undefined],
    ["listEnvVars", () => R.listEnvVars(T, "srv-1"), "GET", "/services/srv-1/env-vars", AUTH_JSON, undefined],
    ["listCustomDomains", () => R.listCustomDomains(T, "srv-1"), "GET", "/services/srv-1/custom-domains", AUTH_JSON, undefined],
  ])("%s", async (_name, call, method, path, headers, body) => {
    await call().catch(() => undefined);
    expect(recorder.last).toEqual({ method, url: BASE + path, headers, body, signal: undefined });
  });
});

describe("RenderClient errors", () => {
  it.each([
    ["listServices", () => R.listServices(T), 401, "Render API error: 401"],
    ["getService", () => R.getService(T, "s"), 404, "Render service error: 404"],
    ["listDeploys", () => R.listDeploys(T, "s"), 500, "Render deployments error: 500"],
    ["getOwner", () => R.getOwner(T), 403, "Render owner error: 403"],
    ["listEnvVars", () => R.listEnvVars(T, "s"), 429, "Render env-vars error: 429"],
    ["listCustomDomains", () => R.listCustomDomains(T, "s"), 401, "Render custom-domains error: 401"],
    ["triggerDeploy", () => R.triggerDeploy(T, "s"), 400, "Render deploy error 400: body text"],
    ["suspend", () => R.suspendService(T, "s"), 409, "Render suspend error 409: body text"],
    ["resume", () => R.resumeService(T, "s"), 409, "Render resume error 409: body text"],
    ["createService", () => R.createService(T, newService), 400, "Render create service 400: body text"],
    ["cancelDeploy", () => R.cancelDeploy(T, "s", "d"), 404, "Render cancel deploy error 404: body text"],
  ])("%s answered %i", async (_name, call, status, message) => {
    recorder.answer(status, "body text");
    await expect(call()).rejects.toThrow(new Error(message));
  });

  it("a suspend answered 409 with an empty body ends its text with ': '", async () => {
    recorder.answer(409, "");
    await expect(R.suspendService(T, "s")).rejects.toThrow(new Error("Render suspend error 409: "));
  });

  it("cuts a write's body to 200 characters", async () => {
    recorder.answer(500, "y".repeat(300));
    await expect(R.cancelDeploy(T, "s", "d")).rejects.toThrow(new Error(`Render cancel deploy error 500: ${"y".repeat(200)}`));
  });

  it.each([
    ["an empty owner list", []],
    ["an element without owner", [{ cursor: "c" }]],
  ])("getOwner raises 'No workspace found' for %s", async (_case, doc) => {
    recorder.answer(200, doc);
    await expect(R.getOwner(T)).rejects.toThrow(new Error("No workspace found"));
  });

  it("getService raises the not-found text when the document is neither form", async () => {
    recorder.answer(200, { cursor: "x" });
    await expect(R.getService(T, "srv-9")).rejects.toThrow(new Error("Render service not found: srv-9"));
  });

  it("a list answer that is not a list fails", async () => {
    recorder.answer(200, { services: [] });
    await expect(R.listServices(T)).rejects.toThrow(TypeError);
  });
});

describe("RenderClient reshaping", () => {
  it("unwraps services in order and lifts instance count, health path and branch to where views read them", async () => {
    recorder.answer(200, services);
    const list = await R.listServices(T);
    expect(list.map((s) => s.id)).toEqual(services.map((w) => w.service.id));
    expect(list[0]).toMatchObject({ numInstances: 1, healthCheckPath: "", suspended: "not_suspended" });
    expect(list[1].serviceDetails?.branch).toBe("main");
  });

  it.each([
    ["wrapped", { service: serviceGet }],
    ["bare", serviceGet],
  ])("getService accepts the %s document", async (_form, doc) => {
    recorder.answer(200, doc);
    expect(await R.getService(T, "x")).toMatchObject({ id: "srv-cpbo21solt5qq8i64prg", name: "web-service-tf" });
  });

  it("adds the requested service id to every deploy", async () => {
    recorder.answer(200, deploys);
    const list = await R.listDeploys(T, "srv-1");
    expect(list.map((d) => [d.id, d.serviceId])).toEqual(deploys.map((w) => [w.deploy.id, "srv-1"]));
  });

  it.each([
    ["documented {envVar, cursor} pairs", envVars, [{ key: "key2", value: "val2" }, { key: "key1", value: "val1" }]],
    ["a plain list with a missing value", [{ key: "A" }, { key: "B", value: "b" }], [{ key: "A", value: "" }, { key: "B", value: "b" }]],
    ["an object with envVars", { envVars: [{ key: "C" }] }, [{ key: "C", value: "" }]],
    ["an object without envVars", { other: true }, []],
  ])("reads env vars from %s", async (_form, doc, expected) => {
    recorder.answer(200, doc);
    expect(await R.listEnvVars(T, "s")).toEqual(expected);
  });

  it("builds custom domains with verified only for 'verified'", async () => {
    recorder.answer(200, customDomains);
    expect(await R.listCustomDomains(T, "s")).toEqual([
      { id: "cdm-cpbq1w2e3r4t5y6u7i8o", domain: "example.com", publicSuffix: "com", redirectFor: "www.example.com", verified: true, createdAt: "2024-05-29T20:00:00.000000Z" },
      { id: "cdm-cpbq9o8i7u6y5t4r3e2w", domain: "www.example.com", publicSuffix: "com", redirectFor: "", verified: false, createdAt: "2024-05-29T20:00:01.000000Z" },
    ]);
  });

  it("takes the first owner", async () => {
    recorder.answer(200, owners);
    expect(await R.getOwner(T)).toMatchObject({ name: "Jane Doe", type: "user" });
  });

  it.each([
    ["201 with the deploy", 201, deployCreated, deployCreated],
    ["202 Queued without a body", 202, "", null],
  ])("triggerDeploy answered %s succeeds", async (_case, status, body, result) => {
    recorder.answer(status, body);
    expect(await R.triggerDeploy(T, "s")).toEqual(result);
  });
});
