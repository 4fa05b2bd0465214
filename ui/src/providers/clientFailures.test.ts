// How every provider client fails, one table per concern across the five clients: they share one
// reading of answers, so a client that strays from it shows up as one row.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../core/appStore";
import { failureOf, type Failure } from "./failure";
import { GithubClient } from "./github/client";
import { KoyebClient } from "./koyeb/client";
import type { HttpResponse } from "./rateLimitedFetch";
import { RenderClient } from "./render/client";
import { ResendClient } from "./resend/client";
import { fakeResponse } from "./testing/fakeResponse";
import { recorder } from "./testing/recordingTransport";
import { rejection } from "./testing/rejection";
import githubLimit from "./testing/samples/github/error-403-rate-limit.json";
import vercelLimit from "./testing/samples/vercel/error-429.json";
import { VercelClient } from "./vercel/client";

vi.mock("./rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("./testing/recordingTransport")).recorder.fetch }));

const T = "tok";
// The sample limit body's reset lies 45 s after this moment.
const NOW = vercelLimit.error.limit.resetMs - 45_000;
const inSeconds = (seconds: number) => String(NOW / 1000 + seconds);

beforeEach(() => {
  vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
  recorder.reset();
  resetAppStore();
  useAppStore.getState().setToken("github", T);
});
afterEach(() => vi.useRealTimers());

const reads: Array<[string, () => Promise<unknown>]> = [
  ["Vercel", () => VercelClient.listTeams(T)],
  ["Render", () => RenderClient.listServices(T)],
  ["Resend", () => ResendClient.listDomains(T)],
  ["Koyeb", () => KoyebClient.listApps(T)],
  ["GitHub", () => GithubClient.listRepos()],
];

describe.each(reads)("%s: a read answered", (_provider, read) => {
  it.each<{ answer: string; response: () => HttpResponse; failure: Failure }>([
    { answer: "401", response: () => fakeResponse(401, { message: "Bad credentials" }), failure: { kind: "refused", status: 401 } },
    {
      answer: "403 with requests left",
      response: () => fakeResponse(403, { message: "Forbidden" }, { "x-ratelimit-remaining": "4999" }),
      failure: { kind: "refused", status: 403 },
    },
    {
      answer: "403 with no requests left",
      response: () => fakeResponse(403, githubLimit, { "x-ratelimit-remaining": "0", "x-ratelimit-reset": inSeconds(600) }),
      failure: { kind: "rate-limited", retryAt: NOW + 600_000 },
    },
    {
      answer: "403 with a secondary limit's Retry-After",
      response: () => fakeResponse(403, githubLimit, { "x-ratelimit-remaining": "4000", "retry-after": "60" }),
      failure: { kind: "rate-limited", retryAt: NOW + 60_000 },
    },
    { answer: "429 with Retry-After", response: () => fakeResponse(429, "", { "Retry-After": "30" }), failure: { kind: "rate-limited", retryAt: NOW + 30_000 } },
    { answer: "429 with a limit body", response: () => fakeResponse(429, vercelLimit), failure: { kind: "rate-limited", retryAt: NOW + 45_000 } },
    { answer: "429 with RateLimit-Reset", response: () => fakeResponse(429, "", { "RateLimit-Reset": "20" }), failure: { kind: "rate-limited", retryAt: NOW + 20_000 } },
    { answer: "429 naming no end", response: () => fakeResponse(429, ""), failure: { kind: "rate-limited", retryAt: null } },
    { answer: "404", response: () => fakeResponse(404, ""), failure: { kind: "status", status: 404 } },
    { answer: "500", response: () => fakeResponse(500, "oops"), failure: { kind: "status", status: 500 } },
  ])("$answer fails as $failure.kind", async ({ response, failure }) => {
    recorder.answerWith(response());
    expect((await rejection(read())).failure).toEqual(failure);
  });

  it("with no answer at all passes the transport's own rejection on", async () => {
    recorder.route(() => {
      throw "connection refused";
    });
    const error: unknown = await read().catch((e: unknown) => e);
    expect([error, failureOf(error)]).toEqual(["connection refused", { kind: "network", text: "connection refused" }]);
  });

  it("200 with a body that is not JSON fails as malformed", async () => {
    recorder.answer(200, "<html><body>Service Unavailable</body></html>");
    expect((await rejection(read())).failure).toEqual({ kind: "malformed" });
  });
});

describe("a write answered", () => {
  const refusal = { error: { code: "forbidden", message: "Not authorized" } };
  it.each<[string, () => Promise<unknown>, string]>([
    ["Vercel cancel", () => VercelClient.cancelDeployment(T, "d"), "Vercel 403: Forbidden — Not authorized"],
    ["Vercel create project", () => VercelClient.createProject(T, { name: "web" }), "Vercel create project 403: Not authorized"],
    ["Render suspend", () => RenderClient.suspendService(T, "s"), "Render suspend error 403: Not authorized"],
    ["Koyeb pause", () => KoyebClient.pauseService(T, "s"), "Koyeb pause error 403: Not authorized"],
    ["Koyeb create secret", () => KoyebClient.createSecret(T, { name: "N", value: "v" }), "Koyeb create secret error 403: Not authorized"],
  ])("%s: 403 is refused with the provider's words, 429 a limit with its end", async (_name, write, message) => {
    recorder.answer(403, refusal);
    expect(await rejection(write())).toEqual({ failure: { kind: "refused", status: 403 }, message });
    recorder.answer(429, "", { "Retry-After": "10" });
    expect((await rejection(write())).failure).toEqual({ kind: "rate-limited", retryAt: NOW + 10_000 });
  });
});

describe("a success that is not the documented document", () => {
  const service = { type: "web_service", name: "api", ownerId: "tea", repo: "r", branch: "main", plan: "free", region: "oregon" };
  it.each<[string, () => Promise<unknown>, unknown]>([
    ["a bare list answered as an object (Render services)", () => RenderClient.listServices(T), { services: [] }],
    ["a bare list answered as an object (Render deploys)", () => RenderClient.listDeploys(T, "s"), { deploys: [] }],
    ["a bare list answered as an object (GitHub repos)", () => GithubClient.listRepos(), { repos: [] }],
    ["a bare-or-wrapped list answered as neither (Vercel build events)", () => VercelClient.listDeploymentEvents(T, "d"), { status: "ok" }],
    ["a bare-or-wrapped list answered as neither (Render env vars)", () => RenderClient.listEnvVars(T, "s"), { other: true }],
    ["a list member missing (Resend domains)", () => ResendClient.listDomains(T), { object: "list" }],
    ["a list member missing (Koyeb deployments)", () => KoyebClient.listDeployments(T), { count: 0 }],
    ["a list member missing (Vercel deployments)", () => VercelClient.listDeployments(T), { pagination: { next: null } }],
    ["a list member missing (Vercel page of deployments)", () => VercelClient.listDeploymentsPage(T), {}],
    ["a list member of another kind (Koyeb apps)", () => KoyebClient.listApps(T), { apps: { id: "a" }, has_next: false }],
    ["a list member of another kind (Resend e-mails)", () => ResendClient.listEmails(T), { data: "none" }],
    ["a list wrapper without its record (Render services)", () => RenderClient.listServices(T), [{ cursor: "c" }]],
    ["an object answered as a list (GitHub user)", () => GithubClient.getUser(), []],
    ["an object member missing (Koyeb service)", () => KoyebClient.getService(T, "s"), { limit: 20 }],
    ["an object member of another kind (Vercel user)", () => VercelClient.getUser(T), { user: "jane" }],
    ["a detail in neither documented form (Render service)", () => RenderClient.getService(T, "s"), { cursor: "x" }],
    ["a detail in neither documented form (Vercel project)", () => VercelClient.getProject(T, "p"), { other: 1 }],
    ["a detail in neither documented form (Vercel deployment)", () => VercelClient.getDeployment(T, "d"), { name: "web" }],
    ["no owner at all (Render owners)", () => RenderClient.getOwner(T), []],
    ["a runtime log line that is not JSON", () => VercelClient.listDeploymentLogs(T, "d", "p"), '{"rowId":"a"}\nnot json'],
    ["a created record missing (Koyeb create app)", () => KoyebClient.createApp(T, { name: "web" }), {}],
    ["a created deploy that is no object (Render deploy)", () => RenderClient.triggerDeploy(T, "s"), ["dep-1"]],
    ["a created service that is no object (Render create service)", () => RenderClient.createService(T, service), "[]"],
    ["an add-variable answer that is not JSON (Vercel add env)", () => VercelClient.addProjectEnv(T, "p", { key: "K", value: "v", target: ["preview"], type: "plain" }), "<html>"],
  ])("%s fails as malformed, never as an empty result", async (_case, call, body) => {
    recorder.answer(201, body);
    expect((await rejection(call())).failure).toEqual({ kind: "malformed" });
  });

  it.each<[string, () => Promise<unknown>, unknown, unknown]>([
    ["Vercel's repository search found nothing to search", () => VercelClient.listGitRepos(T, 1), {}, []],
    ["Vercel runtime logs of a deployment that logged nothing", () => VercelClient.listDeploymentLogs(T, "d", "p"), "", []],
    ["Render's deploy created without a body", () => RenderClient.triggerDeploy(T, "s"), "", null],
    ["an item of another kind in a list", () => ResendClient.listApiKeys(T), { data: [null, { id: 7, name: "k" }] }, [
      { id: "", name: "", created_at: "" },
      { id: "", name: "k", created_at: "" },
    ]],
  ])("%s is read as documented: no failure", async (_case, call, body, expected) => {
    recorder.answer(201, body);
    expect(await call()).toEqual(expected);
  });
});

describe("an action whose answer carries nothing", () => {
  /** A success whose body must not be read: reading it fails the call. */
  const unreadable = (status: number): HttpResponse => ({
    ...fakeResponse(status),
    text: () => Promise.reject(new Error("the body was read")),
    json: () => Promise.reject(new Error("the body was read")),
  });
  const service = { type: "static_site", name: "docs", ownerId: "tea", repo: "r", branch: "main", plan: "", region: "" };

  it.each<[string, () => Promise<unknown>, unknown]>([
    ["Render deploy", () => RenderClient.triggerDeploy(T, "s"), null],
    ["Render suspend", () => RenderClient.suspendService(T, "s"), undefined],
    ["Render resume", () => RenderClient.resumeService(T, "s"), undefined],
    ["Render cancel deploy", () => RenderClient.cancelDeploy(T, "s", "d"), undefined],
    ["Render create service", () => RenderClient.createService(T, service), { serviceId: undefined, deployId: undefined }],
    ["Koyeb redeploy", () => KoyebClient.redeployService(T, "s"), undefined],
    ["Koyeb pause", () => KoyebClient.pauseService(T, "s"), undefined],
    ["Koyeb cancel deployment", () => KoyebClient.cancelDeployment(T, "d"), undefined],
    ["Koyeb delete secret", () => KoyebClient.deleteSecret(T, "sec"), undefined],
    ["Vercel redeploy", () => VercelClient.redeployDeployment(T, { uid: "d", name: "web", target: null }), undefined],
    ["Vercel cancel", () => VercelClient.cancelDeployment(T, "d"), undefined],
    ["Vercel delete env", () => VercelClient.deleteProjectEnv(T, "p", "e"), undefined],
  ])("%s succeeds on 202 and 204 without reading a body", async (_name, call, result) => {
    for (const status of [202, 204]) {
      recorder.answerWith(unreadable(status));
      expect(await call()).toEqual(result);
    }
  });
});
