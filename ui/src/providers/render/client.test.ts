import { beforeEach, describe, expect, it, vi } from "vitest";
import { RenderClient as R, canCancelRenderDeploy, isRenderDeployFailed, renderDeployState, serviceCreateBody } from "./client";
import { recorder } from "../testing/recordingTransport";
import customDomains from "../testing/samples/render/custom-domains-list.json";
import deployCreated from "../testing/samples/render/deploy-create-201.json";
import inProgress from "../testing/samples/render/deploys-list-in-progress.json";
import deploys from "../testing/samples/render/deploys-list.json";
import refused from "../testing/samples/render/error-400.json";
import envVars from "../testing/samples/render/env-vars-list.json";
import owners from "../testing/samples/render/owners-list.json";
import serviceGet from "../testing/samples/render/service-get.json";
import services from "../testing/samples/render/services-list.json";
import cronRequest from "../testing/samples/render/cron-job-create-request.json";
import createRequest from "../testing/samples/render/service-create-request.json";
import created from "../testing/samples/render/service-create-201.json";
import staticRequest from "../testing/samples/render/static-site-create-request.json";
import { fakeResponse } from "../testing/fakeResponse";

vi.mock("../rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch }));

const BASE = `${__TORVANE_ORIGINS__.render}/v1`;
const T = "rnd_1";
const AUTH = { Authorization: "Bearer rnd_1" };
const AUTH_JSON = { ...AUTH, "Content-Type": "application/json" };
const newService = {
  type: "web_service",
  name: "api",
  ownerId: "tea-TESTowner0001",
  repo: "https://github.com/demo-user/api",
  branch: "main",
  plan: "free",
  region: "oregon",
  runtime: "node",
  buildCommand: "npm ci && npm run build",
  startCommand: "npm start",
};

beforeEach(() => recorder.reset());

describe("RenderClient requests", () => {
  it.each([
    ["listServices", () => R.listServices(T), "GET", "/services?limit=100", AUTH_JSON, undefined],
    ["getService", () => R.getService(T, "srv-1"), "GET", "/services/srv-1", AUTH_JSON, undefined],
    ["listDeploys", () => R.listDeploys(T, "srv-1"), "GET", "/services/srv-1/deploys?limit=5", AUTH_JSON, undefined],
    ["triggerDeploy", () => R.triggerDeploy(T, "srv-1"), "POST", "/services/srv-1/deploys", AUTH_JSON, '{"clearCache":"do_not_clear"}'],
    ["suspend", () => R.suspendService(T, "srv-1"), "POST", "/services/srv-1/suspend", AUTH, undefined],
    ["resume", () => R.resumeService(T, "srv-1"), "POST", "/services/srv-1/resume", AUTH, undefined],
    ["createService", () => R.createService(T, newService), "POST", "/services", AUTH_JSON, JSON.stringify(createRequest)],
    ["cancelDeploy", () => R.cancelDeploy(T, "srv-1", "dep-2"), "POST", "/services/srv-1/deploys/dep-2/cancel", AUTH, undefined],
    ["getOwner", () => R.getOwner(T), "GET", "/owners", AUTH_JSON, undefined],
    ["listEnvVars", () => R.listEnvVars(T, "srv-1"), "GET", "/services/srv-1/env-vars?limit=100", AUTH_JSON, undefined],
    ["listCustomDomains", () => R.listCustomDomains(T, "srv-1"), "GET", "/services/srv-1/custom-domains?limit=100", AUTH_JSON, undefined],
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
    await expect(call()).rejects.toHaveProperty("message", message);
  });

  it("a refused write carries the provider's message", async () => {
    recorder.answer(400, refused);
    await expect(R.createService(T, newService)).rejects.toHaveProperty("message", "Render create service 400: ownerId is required");
  });

  it("a suspend answered 409 with an empty body ends its text with ': '", async () => {
    recorder.answer(409, "");
    await expect(R.suspendService(T, "s")).rejects.toHaveProperty("message", "Render suspend error 409: ");
  });

  it("cuts a write's body to 200 characters", async () => {
    recorder.answer(500, "y".repeat(300));
    await expect(R.cancelDeploy(T, "s", "d")).rejects.toHaveProperty("message", `Render cancel deploy error 500: ${"y".repeat(200)}`);
  });

  it.each([
    ["an empty owner list", []],
    ["an element without owner", [{ cursor: "c" }]],
  ])("getOwner raises 'No workspace found' for %s", async (_case, doc) => {
    recorder.answer(200, doc);
    await expect(R.getOwner(T)).rejects.toHaveProperty("message", "No workspace found");
  });

  it("getService raises the not-found text when the document is neither form", async () => {
    recorder.answer(200, { cursor: "x" });
    await expect(R.getService(T, "srv-9")).rejects.toHaveProperty("message", "Render service not found: srv-9");
  });
});

describe("RenderClient reshaping", () => {
  it("unwraps services in order and lifts instance count, health path and branch to where views read them", async () => {
    recorder.answer(200, services);
    const { items, more } = await R.listServices(T);
    expect(items.map((s) => s.id)).toEqual(services.map((w) => w.service.id));
    expect(items[0]).toMatchObject({ numInstances: 1, healthCheckPath: "", suspended: "not_suspended" });
    expect(items[1].serviceDetails.branch).toBe("main");
    expect(more).toBe(false);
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
  ])("reads env vars from %s", async (_form, doc, expected) => {
    recorder.answer(200, doc);
    expect((await R.listEnvVars(T, "s")).items).toEqual(expected);
  });

  it("builds custom domains with verified only for 'verified'", async () => {
    recorder.answer(200, customDomains);
    expect((await R.listCustomDomains(T, "s")).items).toEqual([
      { id: "cdm-cpbq1w2e3r4t5y6u7i8o", domain: "example.com", publicSuffix: "com", redirectFor: "www.example.com", verified: true, createdAt: "2024-05-29T20:00:00.000000Z" },
      { id: "cdm-cpbq9o8i7u6y5t4r3e2w", domain: "www.example.com", publicSuffix: "com", redirectFor: "", verified: false, createdAt: "2024-05-29T20:00:01.000000Z" },
    ]);
  });

  it("takes the first owner with its id", async () => {
    recorder.answer(200, owners);
    expect(await R.getOwner(T)).toEqual({ id: "usr-cp1z2y3x4w5v6u7t8s9r", name: "Jane Doe", email: "jane@example.com", type: "user" });
  });

  it.each([
    ["201 with the deploy", 201, deployCreated, { id: deployCreated.id, state: "building" }],
    ["202 Queued without a body", 202, "", null],
  ])("triggerDeploy answered %s succeeds", async (_case, status, body, result) => {
    recorder.answer(status, body);
    const deploy = await R.triggerDeploy(T, "s");
    if (result === null) expect(deploy).toBeNull();
    else expect(deploy).toMatchObject(result);
  });

  it("maps the documented deploy statuses onto building and failed, offering cancel while building", async () => {
    recorder.answer(200, inProgress);
    const [building, failed] = await R.listDeploys(T, "s");
    expect([building.status, building.state, canCancelRenderDeploy(building)]).toEqual(["build_in_progress", "building", true]);
    expect([failed.status, failed.state, isRenderDeployFailed(failed), canCancelRenderDeploy(failed)]).toEqual(["build_failed", "deploy_failed", true, false]);
  });

  it.each([
    ["created", "building"],
    ["queued", "building"],
    ["update_in_progress", "building"],
    ["pre_deploy_in_progress", "building"],
    ["update_failed", "deploy_failed"],
    ["pre_deploy_failed", "deploy_failed"],
    ["live", "live"],
    ["deactivated", "deactivated"],
    ["canceled", "canceled"],
    ["something_new", "other"],
  ])("deploy status %s is %s", (status, state) => expect(renderDeployState(status)).toBe(state));

  it("skips wrappers without a deploy and keeps only the fields the views read", async () => {
    recorder.answer(200, [{ cursor: "c" }, { deploy: { id: "d1", status: "live", image: { ref: "x" }, trigger: "api" } }]);
    expect(await R.listDeploys(T, "s")).toEqual([
      { id: "d1", status: "live", state: "live", serviceId: "s", createdAt: undefined, finishedAt: undefined, commit: undefined },
    ]);
  });

  it("follows the cursor of the last element while pages are full, and says so at the cap", async () => {
    const wrapper = (n: number) => ({ cursor: `c${n}`, service: { id: `srv-${n}`, name: `s${n}` } });
    recorder.route((r) => {
      const start = Number(new URL(r.url).searchParams.get("cursor")?.slice(1) ?? -1) + 1;
      const size = start >= 200 ? 30 : 100;
      return fakeResponse(200, Array.from({ length: size }, (_, i) => wrapper(start + i)));
    });
    const { items, more } = await R.listServices(T);
    expect([items.length, items[229].id, more]).toEqual([230, "srv-229", false]);
    expect(recorder.requests.map((r) => r.url.slice(BASE.length))).toEqual(["/services?limit=100", "/services?limit=100&cursor=c99", "/services?limit=100&cursor=c199"]);

    recorder.reset();
    recorder.route((r) => {
      const start = Number(new URL(r.url).searchParams.get("cursor")?.slice(1) ?? -1) + 1;
      return fakeResponse(200, Array.from({ length: 100 }, (_, i) => wrapper(start + i)));
    });
    const capped = await R.listServices(T);
    expect([capped.items.length, capped.more, recorder.requests.length]).toEqual([1000, true, 10]);
  });

  it("reads instance count and health path inside serviceDetails and the branch at the top", async () => {
    recorder.answer(200, { id: "srv-1", branch: "main", serviceDetails: { numInstances: 3, healthCheckPath: "/healthz", url: "https://x" } });
    expect(await R.getService(T, "srv-1")).toMatchObject({ numInstances: 3, healthCheckPath: "/healthz", serviceDetails: { branch: "main", url: "https://x" } });
  });

  it.each([
    ["a web service", newService, createRequest],
    [
      "a static site",
      { type: "static_site", name: "docs", ownerId: "tea-TESTowner0001", repo: "https://github.com/demo-user/docs", branch: "main", plan: "", region: "", buildCommand: "npm run build", publishPath: "dist" },
      staticRequest,
    ],
    [
      "a cron job, with its schedule",
      { type: "cron_job", name: "nightly-report", ownerId: "tea-TESTowner0001", repo: "https://github.com/demo-user/reports", branch: "main", plan: "starter", region: "oregon", runtime: "node", buildCommand: "npm ci", startCommand: "node report.js", schedule: "0 3 * * *" },
      cronRequest,
    ],
  ])("creates %s with the documented body", (_case, service, body) => {
    expect(JSON.parse(JSON.stringify(serviceCreateBody(service)))).toEqual(body);
  });

  it("answers the created service's id and its first deploy's", async () => {
    recorder.answer(201, created);
    expect(await R.createService(T, newService)).toEqual({ serviceId: created.service.id, deployId: created.deployId });
  });
});
