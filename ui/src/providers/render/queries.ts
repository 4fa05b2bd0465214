import { useQueries, useQuery, useQueryClient, type UseQueryResult } from "@tanstack/react-query";
import { useAppStore } from "../../core/appStore";
import { RenderClient, type NewRenderService, type RenderDeploy } from "./client";
import type { RenderLogRequest } from "./logs";
import { followStarted, type FollowedList } from "../follow";
import { definition, present, taggedTokenOf, useAction, useListItems, useTaggedToken, type TaggedToken } from "../queries/shared";
import { renderDeploysInFlight, renderProgress } from "./progress";

export const renderQueries = {
  services: ({ token, tag }: TaggedToken) =>
    definition(["render", "services", tag], ({ signal }) => RenderClient.listServices({ token, signal }), token !== "", { poll: 60 }),
  service: ({ token, tag }: TaggedToken, id?: string) =>
    definition(["render", "service", id, tag], ({ signal }) => RenderClient.getService({ token, signal }, id!), token !== "" && present(id), {
      stale: 30,
    }),
  deploys: ({ token, tag }: TaggedToken, serviceId?: string, limit = 5) =>
    definition(
      ["render", "deployments", serviceId, limit, tag],
      ({ signal }) => RenderClient.listDeploys({ token, signal }, serviceId!, limit),
      token !== "" && present(serviceId),
      { poll: 120, inFlight: renderDeploysInFlight },
    ),
  owner: ({ token, tag }: TaggedToken) =>
    definition(["render", "owner", tag], ({ signal }) => RenderClient.getOwner({ token, signal }), token !== "", { poll: 300 }),
  envVars: ({ token, tag }: TaggedToken, id?: string) =>
    definition(["render", "envvars", id, tag], ({ signal }) => RenderClient.listEnvVars({ token, signal }, id!), token !== "" && present(id), {
      stale: 60,
      secret: true,
    }),
  // Log lines may carry whatever the service prints, secrets included: never persisted.
  logs: ({ token, tag }: TaggedToken, logs: RenderLogRequest, shown: boolean) =>
    definition(
      ["render", "logs", logs.serviceId, logs.level, logs.text, logs.wanted, tag],
      ({ signal }) => RenderClient.listLogs({ token, signal }, logs),
      token !== "" && shown && present(logs.serviceId) && present(logs.ownerId),
      { poll: 10, secret: true },
    ),
  customDomains: ({ token, tag }: TaggedToken, id?: string) =>
    definition(
      ["render", "customdomains", id, tag],
      ({ signal }) => RenderClient.listCustomDomains({ token, signal }, id!),
      token !== "" && present(id),
      { stale: 60 },
    ),
};

export const useRenderServices = () => useListItems(renderQueries.services(useTaggedToken("render")));
export const useRenderService = (id?: string) => useQuery(renderQueries.service(useTaggedToken("render"), id));
export const useRenderDeploys = (serviceId?: string, limit = 5) =>
  useQuery(renderQueries.deploys(useTaggedToken("render"), serviceId, limit));
/** How many of each service's newest deploys the workspace views read: the detail panel's entry. */
export const RENDER_RECENT_DEPLOYS = 10;

/** Every listed service's newest deploys, read together: what a service's state is told from. */
export interface RenderServicesDeploys {
  /** The services' newest deploys, one list after another. */
  deploys: RenderDeploy[];
  /** Some service's deploys are on their way for the first time. */
  isLoading: boolean;
  /** Every service's deploys were read (so too when there is no service). */
  isSuccess: boolean;
  /** The services' deploy queries that failed. */
  failures: UseQueryResult<RenderDeploy[], Error>[];
}

// One function for every render: the cache reuses the combined value while the answers stay the same.
function combineDeploys(results: UseQueryResult<RenderDeploy[], Error>[]): RenderServicesDeploys {
  return {
    deploys: results.flatMap((result) => result.data ?? []),
    isLoading: results.some((result) => result.isLoading),
    isSuccess: results.every((result) => result.isSuccess),
    failures: results.filter((result) => result.error !== null),
  };
}

export function useRenderServicesDeploys(serviceIds: readonly string[]): RenderServicesDeploys {
  const tagged = useTaggedToken("render");
  return useQueries({
    queries: serviceIds.map((id) => renderQueries.deploys(tagged, id, RENDER_RECENT_DEPLOYS)),
    combine: combineDeploys,
  });
}
export const useRenderOwner = () => useQuery(renderQueries.owner(useTaggedToken("render")));
export const useRenderEnvVars = (id?: string) => useListItems(renderQueries.envVars(useTaggedToken("render"), id));
/** The service's newest log lines, asked for (and every 10 s again) only while `shown`. */
export const useRenderLogs = (logs: RenderLogRequest, shown: boolean) => useQuery(renderQueries.logs(useTaggedToken("render"), logs, shown));
export const useRenderCustomDomains = (id?: string) => useListItems(renderQueries.customDomains(useTaggedToken("render"), id));

/** The service's newest deploys, where the one a deploy or rollback makes shows up. */
const followedDeploys = (serviceId: string): FollowedList<RenderDeploy[], RenderDeploy> => ({
  list: renderQueries.deploys(taggedTokenOf("render", useAppStore.getState()), serviceId, RENDER_RECENT_DEPLOYS),
  deploymentsOf: (deploys) => deploys,
  idOf: (deploy) => deploy.id,
  nameOf: (deploy) => deploy.commit?.message ?? deploy.serviceId,
  progress: renderProgress,
});

/** A deploy is followed to its end, which is told through the notices. */
export function useRenderDeploy() {
  const client = useQueryClient();
  return useAction(
    "render",
    (token, serviceId: string) => followStarted(client, followedDeploys(serviceId), () => RenderClient.triggerDeploy(token, serviceId)),
    () => [["render", "deployments"]],
  );
}

export const useRenderSuspend = () =>
  useAction("render", (token, serviceId: string) => RenderClient.suspendService(token, serviceId), () => [["render", "services"]]);

export const useRenderResume = () =>
  useAction("render", (token, serviceId: string) => RenderClient.resumeService(token, serviceId), () => [["render", "services"]]);

export const useRenderCancelDeploy = () =>
  useAction(
    "render",
    (token, { serviceId, deployId }: { serviceId: string; deployId: string }) => RenderClient.cancelDeploy(token, serviceId, deployId),
    () => [["render", "deployments"]],
  );

/** A rollback is a new deploy: the deploys are read again after it, and it is followed to its end. */
export function useRenderRollback() {
  const client = useQueryClient();
  return useAction(
    "render",
    (token, { serviceId, deployId }: { serviceId: string; deployId: string }) =>
      followStarted(client, followedDeploys(serviceId), () => RenderClient.rollbackDeploy(token, serviceId, deployId)),
    () => [["render", "deployments"]],
  );
}

export const useRenderCreateService = () =>
  useAction(
    "render",
    (token, service: NewRenderService) => RenderClient.createService(token, service),
    (tag) => [["render", "services", tag]],
  );
