// @vitest-environment node
// Every query definition's data as the real clients decode the mock providers' answers, through
// a stored snapshot and back, and the forms a snapshot may hold that no view can draw.
import { QueryClient, dehydrate, type QueryKey } from "@tanstack/react-query";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import type { MockProviders } from "../../../tools/mock-providers/server.mjs";
import { startLiveMocks } from "./testing/liveMocks";
import { resetAppStore, useAppStore } from "../core/appStore";
import type { ProviderId } from "../core/providers";
import { githubQueries, koyebQueries, renderQueries, resendQueries, taggedTokenOf, vercelQueries } from "./queries";
import { holdsSecrets } from "./queryClient";
import { fitsItsKey, readSnapshot } from "./snapshotShapes";

vi.mock("./origins", async () => (await import("./testing/liveMocks")).liveOrigins());
vi.mock("./rateLimitedFetch", async (importOriginal) => (await import("./testing/liveMocks")).overNodeFetch(await importOriginal()));

let mocks: MockProviders;
beforeAll(async () => {
  mocks = await startLiveMocks();
  resetAppStore();
  useAppStore.getState().setTokens({ vercel: "v-token", render: "r-token", resend: "s-token", koyeb: "k-token", github: "g-token" });
});
afterAll(() => mocks.close());

type Definition = { queryKey: QueryKey };

/**
 * Fills a cache with every definition of the query tables, the lists first and then the details
 * of their first items; `satisfies` keeps a definition added to a table from being left out here.
 */
async function everyDefinition(client: QueryClient) {
  const tag = (provider: ProviderId) => taggedTokenOf(provider, useAppStore.getState());
  const [v, r, s, k, g] = (["vercel", "render", "resend", "koyeb", "github"] as const).map(tag);
  const fetched = <T>(options: { queryKey: QueryKey; queryFn?: unknown } & Definition) => client.fetchQuery(options as never) as Promise<T>;

  const deployment = (await client.fetchQuery(vercelQueries.deployments(v)))[0];
  const project = (await client.fetchQuery(vercelQueries.projects(v))).projects[0];
  const team = (await client.fetchQuery(vercelQueries.teams(v)))[0];
  const namespace = (await client.fetchQuery(vercelQueries.gitNamespaces(v)))[0];
  const renderService = (await client.fetchQuery(renderQueries.services(r))).items[0];
  const koyebApp = (await client.fetchQuery(koyebQueries.apps(k))).items[0];
  const koyebService = (await client.fetchQuery(koyebQueries.services(k))).items[0];
  const repo = (await client.fetchQuery(githubQueries.repos(g))).items[0];

  const tables = {
    vercel: {
      deployments: vercelQueries.deployments(v),
      deploymentList: vercelQueries.deploymentList(v),
      deployment: vercelQueries.deployment(v, deployment.uid),
      deploymentEvents: vercelQueries.deploymentEvents(v, deployment.uid),
      deploymentAliases: vercelQueries.deploymentAliases(v, deployment.uid),
      deploymentLogs: vercelQueries.deploymentLogs(v, deployment.uid, deployment.projectId),
      projects: vercelQueries.projects(v),
      project: vercelQueries.project(v, project.id),
      projectDomains: vercelQueries.projectDomains(v, project.id),
      projectEnv: vercelQueries.projectEnv(v, project.id),
      projectWebhooks: vercelQueries.projectWebhooks(v, project.id),
      user: vercelQueries.user(v),
      teams: vercelQueries.teams(v),
      teamMembers: vercelQueries.teamMembers(v, team.id),
      gitNamespaces: vercelQueries.gitNamespaces(v),
      gitRepos: vercelQueries.gitRepos(v, namespace.id, namespace.provider),
    } satisfies Record<keyof typeof vercelQueries, Definition | null>,
    render: {
      services: renderQueries.services(r),
      service: renderQueries.service(r, renderService.id),
      deploys: renderQueries.deploys(r, renderService.id),
      owner: renderQueries.owner(r),
      envVars: renderQueries.envVars(r, renderService.id),
      customDomains: renderQueries.customDomains(r, renderService.id),
      logs: renderQueries.logs(r, { ownerId: renderService.ownerId ?? "", serviceId: renderService.id, level: "", text: "", wanted: 100 }, true),
    } satisfies Record<keyof typeof renderQueries, Definition>,
    resend: {
      emails: resendQueries.emails(s),
      domains: resendQueries.domains(s),
      apiKeys: resendQueries.apiKeys(s),
      audiences: resendQueries.audiences(s),
    } satisfies Record<keyof typeof resendQueries, Definition>,
    koyeb: {
      apps: koyebQueries.apps(k),
      services: koyebQueries.services(k),
      service: koyebQueries.service(k, koyebService.id),
      serviceDeployments: koyebQueries.serviceDeployments(k, koyebService.id),
      allDeployments: koyebQueries.allDeployments(k),
      instances: koyebQueries.instances(k, koyebService.id),
      domains: koyebQueries.domains(k, koyebApp.id),
      secrets: koyebQueries.secrets(k),
      regions: koyebQueries.regions(k),
      logs: koyebQueries.logs(k, { serviceId: koyebService.id, text: "", wanted: 100 }, true),
    } satisfies Record<keyof typeof koyebQueries, Definition>,
    github: {
      user: githubQueries.user(g),
      repos: githubQueries.repos(g),
      branches: githubQueries.branches(repo.full_name),
    } satisfies Record<keyof typeof githubQueries, Definition>,
  };
  const definitions = Object.values(tables).flatMap((table) => Object.values(table).filter((d): d is Definition => d !== null));
  await Promise.all(definitions.map((options) => fetched(options)));
}

describe("snapshot entries read back", () => {
  it("keeps every definition's data as the clients decode it, and no entry of environment values or log lines", async () => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: Infinity } } });
    await everyDefinition(client);
    const entries = client.getQueryCache().getAll();
    expect(entries.filter((entry) => entry.state.status !== "success").map((entry) => entry.queryKey)).toEqual([]);

    const restored = readSnapshot(JSON.stringify({ buster: "", timestamp: Date.now(), clientState: dehydrate(client) }));
    const keptKeys = restored!.clientState.queries.map((entry) => entry.queryKey);
    const expected = entries.filter((entry) => !holdsSecrets(entry)).map((entry) => entry.queryKey);
    expect(keptKeys).toEqual(expected);
    // Environment values and log lines stay in memory: two of each.
    expect(expected.length).toBe(entries.length - 4);
  });

  const tag = "t0";
  const listing = { items: [{ id: "a" }], more: false };
  it.each<[string, QueryKey, unknown, boolean]>([
    ["a list where a list is read", ["vercel", "deployments", tag, 20], [{ uid: "d" }], true],
    ["a listing where a list is read", ["vercel", "deployments", tag, 20], { items: [{ uid: "d" }], more: false }, false],
    ["a listing where a listing is read", ["render", "services", tag], listing, true],
    ["a list where a listing is read", ["render", "services", tag], [{ id: "a" }], false],
    ["a listing without its `more`", ["github", "repos", tag], { items: [] }, false],
    ["a listing whose items are no records", ["koyeb", "apps", tag], { items: ["a"], more: false }, false],
    ["a list whose items are no records", ["koyeb", "allDeployments", tag], [null], false],
    ["a record where a record is read", ["vercel", "user", tag], { id: "u" }, true],
    ["a list where a record is read", ["vercel", "user", tag], [], false],
    ["nothing where a record is read", ["koyeb", "service", "svc", tag], null, false],
    ["Vercel's projects", ["vercel", "projects", tag], { projects: [{ id: "p" }], capped: false }, true],
    ["Vercel's projects as a listing", ["vercel", "projects", tag], listing, false],
    ["the paged deployments", ["vercel", "deployments", "paginated", tag], { items: [], more: false, sinceFull: 3 }, true],
    ["the paged deployments as pages", ["vercel", "deployments", "paginated", tag], { pages: [{ deployments: [] }], pageParams: [null] }, false],
    ["the paged deployments as a list", ["vercel", "deployments", "paginated", tag], [], false],
    ["environment values", ["render", "envvars", "srv", tag], listing, false],
    ["a kind no definition has", ["resend", "contacts", tag], [], false],
    ["a provider of none", ["constructor", "deployments", tag], [], false],
    ["a kind the prototype has", ["vercel", "toString", tag], [], false],
  ])("%s: restored %s", (_case, key, data, fits) => expect(fitsItsKey(key, data)).toBe(fits));
});
