import { infiniteQueryOptions, useInfiniteQuery, useQuery } from "@tanstack/react-query";
import { VercelClient, type NewVercelEnvVar, type NewVercelProject, type VercelDeploymentPage } from "../vercelClient";
import { definition, present, useAction, useTaggedToken, type TaggedToken } from "./shared";

const PAGE_SIZE = 20;

/** A page of 20 or more deployments may have more behind it; its last `createdAt` asks for them. */
export function nextPageUntil(page: VercelDeploymentPage): number | undefined {
  const list = page.deployments ?? [];
  return list.length >= PAGE_SIZE ? list[list.length - 1].createdAt : undefined;
}

export const vercelQueries = {
  deployments: ({ token, tag }: TaggedToken, limit = 20) =>
    definition(["vercel", "deployments", tag, limit], () => VercelClient.listDeployments(token, limit), token !== "", {
      stale: 30,
      poll: 60,
    }),
  deploymentPages: ({ token, tag }: TaggedToken) =>
    infiniteQueryOptions({
      queryKey: ["vercel", "deployments", "paginated", tag],
      queryFn: ({ pageParam }) => VercelClient.listDeploymentsPage(token, pageParam),
      initialPageParam: undefined as number | undefined,
      getNextPageParam: nextPageUntil,
      enabled: token !== "",
    }),
  deployment: ({ token, tag }: TaggedToken, id?: string) =>
    definition(["vercel", "deployment", tag, id], () => VercelClient.getDeployment(token, id!), token !== "" && present(id), {
      stale: 30,
    }),
  deploymentEvents: ({ token, tag }: TaggedToken, id?: string) =>
    definition(
      ["vercel", "deployment-events", tag, id],
      () => VercelClient.listDeploymentEvents(token, id!, "forward"),
      token !== "" && present(id),
      { stale: 60, poll: 30 },
    ),
  deploymentAliases: ({ token, tag }: TaggedToken, id?: string) =>
    definition(
      ["vercel", "deployment-aliases", tag, id],
      () => VercelClient.listDeploymentAliases(token, id!),
      token !== "" && present(id),
      { stale: 60 },
    ),
  deploymentLogs: ({ token, tag }: TaggedToken, id?: string) =>
    definition(
      ["vercel", "deployment-logs", tag, id],
      () => VercelClient.listDeploymentLogs(token, id!),
      token !== "" && present(id),
      { stale: 60, poll: 30 },
    ),
  projects: ({ token, tag }: TaggedToken) =>
    definition(["vercel", "projects", tag], () => VercelClient.listProjects(token), token !== "", { stale: 60, poll: 120 }),
  project: ({ token, tag }: TaggedToken, id?: string) =>
    definition(["vercel", "project", tag, id], () => VercelClient.getProject(token, id!), token !== "" && present(id), {
      stale: 60,
    }),
  projectDomains: ({ token, tag }: TaggedToken, id?: string) =>
    definition(
      ["vercel", "project-domains", tag, id],
      () => VercelClient.listProjectDomains(token, id!),
      token !== "" && present(id),
      { stale: 120 },
    ),
  projectEnv: ({ token, tag }: TaggedToken, id?: string) =>
    definition(["vercel", "project-env", tag, id], () => VercelClient.listProjectEnv(token, id!), token !== "" && present(id), {
      stale: 120,
    }),
  projectWebhooks: ({ token, tag }: TaggedToken, id?: string) =>
    definition(
      ["vercel", "project-webhooks", tag, id],
      () => VercelClient.listProjectWebhooks(token, id!),
      token !== "" && present(id),
      { stale: 120 },
    ),
  user: ({ token, tag }: TaggedToken) =>
    definition(["vercel", "user", tag], () => VercelClient.getUser(token), token !== "", { stale: 300 }),
  teams: ({ token, tag }: TaggedToken) =>
    definition(["vercel", "teams", tag], () => VercelClient.listTeams(token), token !== "", { stale: 300 }),
  teamMembers: ({ token, tag }: TaggedToken, teamId?: string) =>
    definition(
      ["vercel", "team-members", tag, teamId],
      () => VercelClient.listTeamMembers(token, teamId!),
      token !== "" && present(teamId),
      { stale: 120 },
    ),
  gitNamespaces: ({ token, tag }: TaggedToken) =>
    definition(["vercel", "git-namespaces", tag], () => VercelClient.listGitNamespaces(token), token !== ""),
  gitRepos: ({ token, tag }: TaggedToken, namespaceId?: string | number) =>
    definition(
      ["vercel", "git-repos", tag, namespaceId],
      () => VercelClient.listGitRepos(token, namespaceId!),
      token !== "" && present(namespaceId),
    ),
};

export const useVercelDeployments = (limit = 20) => useQuery(vercelQueries.deployments(useTaggedToken("vercel"), limit));
export const useVercelDeployment = (id?: string) => useQuery(vercelQueries.deployment(useTaggedToken("vercel"), id));
export const useVercelDeploymentEvents = (id?: string) => useQuery(vercelQueries.deploymentEvents(useTaggedToken("vercel"), id));
export const useVercelDeploymentAliases = (id?: string) => useQuery(vercelQueries.deploymentAliases(useTaggedToken("vercel"), id));
export const useVercelDeploymentLogs = (id?: string) => useQuery(vercelQueries.deploymentLogs(useTaggedToken("vercel"), id));
export const useVercelProjects = () => useQuery(vercelQueries.projects(useTaggedToken("vercel")));
export const useVercelProject = (id?: string) => useQuery(vercelQueries.project(useTaggedToken("vercel"), id));
export const useVercelProjectDomains = (id?: string) => useQuery(vercelQueries.projectDomains(useTaggedToken("vercel"), id));
export const useVercelProjectEnv = (id?: string) => useQuery(vercelQueries.projectEnv(useTaggedToken("vercel"), id));
export const useVercelProjectWebhooks = (id?: string) => useQuery(vercelQueries.projectWebhooks(useTaggedToken("vercel"), id));
export const useVercelUser = () => useQuery(vercelQueries.user(useTaggedToken("vercel")));
export const useVercelTeams = () => useQuery(vercelQueries.teams(useTaggedToken("vercel")));
export const useVercelTeamMembers = (teamId?: string) => useQuery(vercelQueries.teamMembers(useTaggedToken("vercel"), teamId));
export const useVercelGitNamespaces = () => useQuery(vercelQueries.gitNamespaces(useTaggedToken("vercel")));
export const useVercelGitRepos = (namespaceId?: string | number) => useQuery(vercelQueries.gitRepos(useTaggedToken("vercel"), namespaceId));

/** Pages of 20 deployments, newest first; consumers flatten the pages' `deployments`. */
export function useVercelDeploymentPages() {
  return useInfiniteQuery(vercelQueries.deploymentPages(useTaggedToken("vercel")));
}

export const useVercelRedeploy = () =>
  useAction("vercel", (token, uid: string) => VercelClient.redeployDeployment(token, uid), () => [["vercel", "deployments"]]);

export const useVercelCancelDeployment = () =>
  useAction("vercel", (token, uid: string) => VercelClient.cancelDeployment(token, uid), () => [["vercel", "deployments"]]);

export interface VercelEnvChange {
  projectId: string;
  variable: NewVercelEnvVar;
}

export const useVercelAddEnv = () =>
  useAction(
    "vercel",
    (token, { projectId, variable }: VercelEnvChange) => VercelClient.addProjectEnv(token, projectId, variable),
    (tag, { projectId }) => [["vercel", "project-env", tag, projectId]],
  );

export const useVercelDeleteEnv = () =>
  useAction(
    "vercel",
    (token, { projectId, envId }: { projectId: string; envId: string }) => VercelClient.deleteProjectEnv(token, projectId, envId),
    (tag, { projectId }) => [["vercel", "project-env", tag, projectId]],
  );

export const useVercelCreateProject = () =>
  useAction(
    "vercel",
    (token, project: NewVercelProject) => VercelClient.createProject(token, project),
    (tag) => [["vercel", "projects", tag]],
  );
