import { useMutation, useQuery, useQueryClient, type QueryClient, type QueryKey } from "@tanstack/react-query";
import {
  VercelClient,
  type NewVercelEnvVar,
  type NewVercelProject,
  type VercelAccess,
  type VercelDeployment,
  type VercelDeploymentPage,
  type VercelRedeploySource,
} from "./client";
import { followStarted, type FollowedList } from "../follow";
import { definition, present, RECENT_COUNT, scopedTag, useAction, useTaggedToken, type TaggedToken } from "../queries/shared";
import { mergeNewer, readIncremental, type IncrementalListing, type IncrementalPlan } from "../incremental";
import type { Listing } from "../listing";
import { vercelListingInFlight, vercelListInFlight, vercelProgress } from "./progress";

const PAGE_SIZE = 20;
/** The most deployments the provider hands over in one page. */
const LARGEST_PAGE = 100;

/**
 * The next page's `until`: the provider's `pagination.next` where it answers one (null ends the
 * list); otherwise a full page may have more behind it, asked for by its last `createdAt`.
 */
export function nextPageUntil(page: VercelDeploymentPage, size = PAGE_SIZE): number | undefined {
  if (page.pagination && page.pagination.next !== undefined) return page.pagination.next ?? undefined;
  const list = page.deployments ?? [];
  return list.length >= size ? list[list.length - 1].createdAt : undefined;
}

/**
 * The tab's deployments are read whole every 10th poll, for the deployments that changed after
 * they left the newer part: one promoted, deleted or let through. A deployment on its way is read
 * on every poll instead, as the newer part starts at the oldest of them.
 */
const DEPLOYMENTS_READ_WHOLE_EVERY = 10;

const uidOf = (deployment: VercelDeployment) => deployment.uid;
const createdOf = (deployment: VercelDeployment) => deployment.createdAt;

/**
 * How far back a poll looks for deployments on their way: one stuck further back would make every
 * poll ask for more than a page; the whole read that is due catches its end.
 */
const RUNNING_LOOKBACK = LARGEST_PAGE / 2;

/** Where the newer part of a held list starts: its oldest recent deployment on its way, or its newest. */
export function newerSince(held: readonly VercelDeployment[]): number {
  const running = held.slice(0, RUNNING_LOOKBACK).filter((d) => vercelProgress.stageOf(d) === "running").map(createdOf);
  return Math.min(...running, held[0].createdAt) - 1;
}

/**
 * The held deployments read again from the newest, in pages of the largest size, as many as are
 * held (the first page alone where none are, which is shown at once at its usual size).
 */
async function readHeld(access: VercelAccess, held: readonly VercelDeployment[]): Promise<Listing<VercelDeployment>> {
  const size = held.length === 0 ? PAGE_SIZE : LARGEST_PAGE;
  const items: VercelDeployment[] = [];
  let until: number | undefined;
  do {
    const page = await VercelClient.listDeploymentsPage(access, until, { limit: size });
    items.push(...page.deployments);
    until = page.deployments.length === 0 ? undefined : nextPageUntil(page, size);
  } while (until !== undefined && items.length < held.length);
  return { items, more: until !== undefined };
}

/** How recent the dashboard's newest deployments must be for the tab to start from them. */
const RECENT_ENOUGH_MS = 30_000;

/**
 * The dashboard's newest deployments as the tab's first page, where they were read moments ago
 * (it asks for the same page), and not since invalidated.
 */
function dashboardFirstPage(client: QueryClient, t: TaggedToken): Listing<VercelDeployment> | undefined {
  const state = client.getQueryState<VercelDeployment[]>(vercelQueries.deployments(t).queryKey);
  if (state?.data === undefined || state.isInvalidated || Date.now() - state.dataUpdatedAt > RECENT_ENOUGH_MS) return undefined;
  return { items: state.data, more: state.data.length >= PAGE_SIZE };
}

const deploymentPlan = (access: VercelAccess, held: readonly VercelDeployment[], first?: Listing<VercelDeployment>): IncrementalPlan<VercelDeployment> => ({
  fullEvery: DEPLOYMENTS_READ_WHOLE_EVERY,
  idOf: uidOf,
  timeOf: createdOf,
  readAll: async () => (held.length === 0 && first !== undefined ? first : readHeld(access, held)),
  async readNewer(list) {
    if (list.length === 0) return undefined;
    const page = await VercelClient.listDeploymentsPage(access, undefined, { since: newerSince(list), limit: LARGEST_PAGE });
    return nextPageUntil(page, LARGEST_PAGE) === undefined ? page.deployments : undefined;
  },
});

const deploymentListKey = (tag: string): QueryKey => ["vercel", "deployments", "paginated", tag];

const heldDeployments = (client: QueryClient, queryKey: QueryKey) => client.getQueryData<Listing<VercelDeployment>>(queryKey)?.items ?? [];

/** Actions act for the team of the account, read the moment they start as the token is. */
const currentAccess = (token: string, teamId: string): VercelAccess => ({ token, teamId });

export const vercelQueries = {
  deployments: (t: TaggedToken, limit = RECENT_COUNT) =>
    definition(["vercel", "deployments", t.tag, limit], ({ signal }) => VercelClient.listDeployments({ ...t, signal }, limit), t.token !== "", {
      stale: 30,
      poll: 60,
      inFlight: vercelListInFlight,
    }),
  /** The Deployments tab's list: its first page, and the older ones the user asked for. */
  deploymentList: (t: TaggedToken) =>
    definition(
      deploymentListKey(t.tag),
      ({ client, queryKey, signal }) =>
        readIncremental(client, queryKey, deploymentPlan({ ...t, signal }, heldDeployments(client, queryKey), dashboardFirstPage(client, t))),
      t.token !== "",
      { inFlight: vercelListingInFlight },
    ),
  deployment: (t: TaggedToken, id?: string) =>
    definition(["vercel", "deployment", t.tag, id], ({ signal }) => VercelClient.getDeployment({ ...t, signal }, id!), t.token !== "" && present(id), {
      stale: 30,
    }),
  deploymentEvents: (t: TaggedToken, id?: string) =>
    definition(
      ["vercel", "deployment-events", t.tag, id],
      ({ signal }) => VercelClient.listDeploymentEvents({ ...t, signal }, id!, "forward"),
      t.token !== "" && present(id),
      { stale: 60, poll: 30 },
    ),
  deploymentAliases: (t: TaggedToken, id?: string) =>
    definition(
      ["vercel", "deployment-aliases", t.tag, id],
      ({ signal }) => VercelClient.listDeploymentAliases({ ...t, signal }, id!),
      t.token !== "" && present(id),
      { stale: 60 },
    ),
  deploymentLogs: (t: TaggedToken, id?: string, projectId?: string) =>
    definition(
      ["vercel", "deployment-logs", t.tag, id],
      ({ signal }) => VercelClient.listDeploymentLogs({ ...t, signal }, id!, projectId),
      t.token !== "" && present(id),
      { stale: 60, poll: 30 },
    ),
  projects: (t: TaggedToken) =>
    definition(["vercel", "projects", t.tag], ({ signal }) => VercelClient.listProjects({ ...t, signal }), t.token !== "", { stale: 60, poll: 120 }),
  project: (t: TaggedToken, id?: string) =>
    definition(["vercel", "project", t.tag, id], ({ signal }) => VercelClient.getProject({ ...t, signal }, id!), t.token !== "" && present(id), {
      stale: 60,
    }),
  projectDomains: (t: TaggedToken, id?: string) =>
    definition(
      ["vercel", "project-domains", t.tag, id],
      ({ signal }) => VercelClient.listProjectDomains({ ...t, signal }, id!),
      t.token !== "" && present(id),
      { stale: 120 },
    ),
  projectEnv: (t: TaggedToken, id?: string) =>
    definition(["vercel", "project-env", t.tag, id], ({ signal }) => VercelClient.listProjectEnv({ ...t, signal }, id!), t.token !== "" && present(id), {
      stale: 120,
      secret: true,
    }),
  projectWebhooks: (t: TaggedToken, id?: string) =>
    definition(
      ["vercel", "project-webhooks", t.tag, id],
      ({ signal }) => VercelClient.listProjectWebhooks({ ...t, signal }, id!),
      t.token !== "" && present(id),
      { stale: 120 },
    ),
  user: (t: TaggedToken) =>
    definition(["vercel", "user", t.tag], ({ signal }) => VercelClient.getUser({ ...t, signal }), t.token !== "", { stale: 300 }),
  teams: (t: TaggedToken) =>
    definition(["vercel", "teams", t.tag], ({ signal }) => VercelClient.listTeams({ ...t, signal }), t.token !== "", { stale: 300 }),
  teamMembers: (t: TaggedToken, teamId?: string) =>
    definition(
      ["vercel", "team-members", t.tag, teamId],
      ({ signal }) => VercelClient.listTeamMembers({ ...t, signal }, teamId!),
      t.token !== "" && present(teamId),
      { stale: 120 },
    ),
  gitNamespaces: (t: TaggedToken) =>
    definition(["vercel", "git-namespaces", t.tag], ({ signal }) => VercelClient.listGitNamespaces({ ...t, signal }), t.token !== ""),
  gitRepos: (t: TaggedToken, namespaceId?: string | number, provider?: string) =>
    definition(
      ["vercel", "git-repos", t.tag, namespaceId],
      ({ signal }) => VercelClient.listGitRepos({ ...t, signal }, namespaceId!, provider),
      t.token !== "" && present(namespaceId),
    ),
};

export const useVercelDeployments = (limit = RECENT_COUNT) => useQuery(vercelQueries.deployments(useTaggedToken("vercel"), limit));
export const useVercelDeployment = (id?: string) => useQuery(vercelQueries.deployment(useTaggedToken("vercel"), id));
export const useVercelDeploymentEvents = (id?: string) => useQuery(vercelQueries.deploymentEvents(useTaggedToken("vercel"), id));
export const useVercelDeploymentAliases = (id?: string) => useQuery(vercelQueries.deploymentAliases(useTaggedToken("vercel"), id));
/** `projectId` (the deployment's) saves looking the deployment up before its logs. */
export const useVercelDeploymentLogs = (id?: string, projectId?: string) =>
  useQuery(vercelQueries.deploymentLogs(useTaggedToken("vercel"), id, projectId));
export const useVercelProjects = () => useQuery(vercelQueries.projects(useTaggedToken("vercel")));
export const useVercelProject = (id?: string) => useQuery(vercelQueries.project(useTaggedToken("vercel"), id));
export const useVercelProjectDomains = (id?: string) => useQuery(vercelQueries.projectDomains(useTaggedToken("vercel"), id));
export const useVercelProjectEnv = (id?: string) => useQuery(vercelQueries.projectEnv(useTaggedToken("vercel"), id));
export const useVercelProjectWebhooks = (id?: string) => useQuery(vercelQueries.projectWebhooks(useTaggedToken("vercel"), id));
export const useVercelUser = () => useQuery(vercelQueries.user(useTaggedToken("vercel")));
export const useVercelTeams = () => useQuery(vercelQueries.teams(useTaggedToken("vercel")));
export const useVercelTeamMembers = (teamId?: string) => useQuery(vercelQueries.teamMembers(useTaggedToken("vercel"), teamId));
export const useVercelGitNamespaces = () => useQuery(vercelQueries.gitNamespaces(useTaggedToken("vercel")));
/** `provider` is the chosen namespace's; the repository search is per provider. */
export const useVercelGitRepos = (namespaceId?: string | number, provider?: string) =>
  useQuery(vercelQueries.gitRepos(useTaggedToken("vercel"), namespaceId, provider));

/** The Deployments tab's list, newest first; `more` says older deployments may be read. */
export const useVercelDeploymentList = () => useQuery(vercelQueries.deploymentList(useTaggedToken("vercel")));

/**
 * Reads the page after the oldest deployment of the tab's list into it. A poll on its way is given
 * up first: it was read from the list before these were added and would put it back without them.
 */
export function useVercelOlderDeployments() {
  const client = useQueryClient();
  const t = useTaggedToken("vercel");
  return useMutation({
    mutationFn: async () => {
      const queryKey = deploymentListKey(t.tag);
      const held = heldDeployments(client, queryKey);
      const page = await VercelClient.listDeploymentsPage(t, held.at(-1)?.createdAt);
      await client.cancelQueries({ queryKey });
      client.setQueryData<IncrementalListing<VercelDeployment>>(queryKey, (list) =>
        list && { ...list, items: mergeNewer(list.items, page.deployments, uidOf, createdOf), more: nextPageUntil(page) !== undefined },
      );
    },
  });
}

/** The newest deployments, where the one a redeploy makes shows up. */
const followedDeployments = (token: string, teamId: string): FollowedList<VercelDeployment[], VercelDeployment> => ({
  list: vercelQueries.deployments({ token, tag: scopedTag(token, teamId), ...(teamId ? { teamId } : {}) }),
  deploymentsOf: (list) => list,
  idOf: (deployment) => deployment.uid,
  nameOf: (deployment) => deployment.name,
  progress: vercelProgress,
});

/** A redeploy is followed to its end, which is told through the notices. */
export function useVercelRedeploy() {
  const client = useQueryClient();
  return useAction(
    "vercel",
    (token, deployment: VercelRedeploySource, teamId) =>
      followStarted(client, followedDeployments(token, teamId), () => VercelClient.redeployDeployment(currentAccess(token, teamId), deployment)),
    () => [["vercel", "deployments"]],
  );
}

export const useVercelCancelDeployment = () =>
  useAction("vercel", (token, uid: string, teamId) => VercelClient.cancelDeployment(currentAccess(token, teamId), uid), () => [["vercel", "deployments"]]);

/** Which deployment of which project production is pointed at, by a promote or a rollback. */
export interface VercelRelease {
  projectId: string;
  deploymentId: string;
}

export const useVercelPromote = () =>
  useAction(
    "vercel",
    (token, { projectId, deploymentId }: VercelRelease, teamId) => VercelClient.promoteDeployment(currentAccess(token, teamId), projectId, deploymentId),
    () => [["vercel", "deployments"], ["vercel", "deployment"]],
  );

export const useVercelRollback = () =>
  useAction(
    "vercel",
    (token, { projectId, deploymentId }: VercelRelease, teamId) => VercelClient.rollbackDeployment(currentAccess(token, teamId), projectId, deploymentId),
    () => [["vercel", "deployments"], ["vercel", "deployment"]],
  );

export interface VercelEnvChange {
  projectId: string;
  variable: NewVercelEnvVar;
}

export const useVercelAddEnv = () =>
  useAction(
    "vercel",
    (token, { projectId, variable }: VercelEnvChange, teamId) => VercelClient.addProjectEnv(currentAccess(token, teamId), projectId, variable),
    (tag, { projectId }) => [["vercel", "project-env", tag, projectId]],
  );

export const useVercelDeleteEnv = () =>
  useAction(
    "vercel",
    (token, { projectId, envId }: { projectId: string; envId?: string }, teamId) =>
      VercelClient.deleteProjectEnv(currentAccess(token, teamId), projectId, envId),
    (tag, { projectId }) => [["vercel", "project-env", tag, projectId]],
  );

export const useVercelCreateProject = () =>
  useAction(
    "vercel",
    (token, project: NewVercelProject, teamId) => VercelClient.createProject(currentAccess(token, teamId), project),
    (tag) => [["vercel", "projects", tag]],
  );
