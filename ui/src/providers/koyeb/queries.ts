import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useAppStore } from "../../core/appStore";
import { followStarted, type FollowedList } from "../follow";
import { KoyebClient, type KoyebDeployment, type NewKoyebApp, type NewKoyebSecret } from "./client";
import type { KoyebLogRequest } from "./logs";
import { definition, present, taggedTokenOf, useAction, useListItems, useTaggedToken, type TaggedToken } from "../queries/shared";
import { koyebDeploymentsInFlight, koyebProgress } from "./progress";

export const koyebQueries = {
  apps: ({ token, tag }: TaggedToken) =>
    definition(["koyeb", "apps", tag], ({ signal }) => KoyebClient.listApps({ token, signal }), token !== "", { poll: 60 }),
  services: ({ token, tag }: TaggedToken) =>
    definition(["koyeb", "services", tag], ({ signal }) => KoyebClient.listServices({ token, signal }), token !== "", { poll: 60 }),
  service: ({ token, tag }: TaggedToken, id?: string) =>
    definition(["koyeb", "service", id, tag], ({ signal }) => KoyebClient.getService({ token, signal }, id!), token !== "" && present(id), {
      stale: 30,
    }),
  serviceDeployments: ({ token, tag }: TaggedToken, serviceId?: string) =>
    definition(
      ["koyeb", "deployments", serviceId, tag],
      ({ signal }) => KoyebClient.listServiceDeployments({ token, signal }, serviceId!, 10),
      token !== "" && present(serviceId),
      { poll: 120, inFlight: koyebDeploymentsInFlight },
    ),
  allDeployments: ({ token, tag }: TaggedToken) =>
    definition(["koyeb", "allDeployments", tag], ({ signal }) => KoyebClient.listDeployments({ token, signal }, 50), token !== "", {
      poll: 60,
      inFlight: koyebDeploymentsInFlight,
    }),
  instances: ({ token, tag }: TaggedToken, serviceId?: string) =>
    definition(
      ["koyeb", "instances", serviceId, tag],
      ({ signal }) => KoyebClient.listInstances({ token, signal }, serviceId!),
      token !== "" && present(serviceId),
      { poll: 60 },
    ),
  domains: ({ token, tag }: TaggedToken, appId?: string) =>
    definition(["koyeb", "domains", appId, tag], ({ signal }) => KoyebClient.listDomains({ token, signal }, appId), token !== "", { stale: 120 }),
  secrets: ({ token, tag }: TaggedToken) =>
    definition(["koyeb", "secrets", tag], ({ signal }) => KoyebClient.listSecrets({ token, signal }), token !== "", { poll: 120 }),
  // Log lines may carry whatever the service prints, secrets included: never persisted.
  logs: ({ token, tag }: TaggedToken, logs: KoyebLogRequest, shown: boolean) =>
    definition(
      ["koyeb", "logs", logs.serviceId, logs.text, logs.wanted, tag],
      ({ signal }) => KoyebClient.listLogs({ token, signal }, logs),
      token !== "" && shown && present(logs.serviceId),
      { poll: 10, secret: true },
    ),
  regions: ({ token, tag }: TaggedToken) =>
    definition(["koyeb", "regions", tag], ({ signal }) => KoyebClient.listRegions({ token, signal }), token !== "", { stale: 300 }),
};

export const useKoyebApps = () => useListItems(koyebQueries.apps(useTaggedToken("koyeb")));
export const useKoyebServices = () => useListItems(koyebQueries.services(useTaggedToken("koyeb")));
export const useKoyebService = (id?: string) => useQuery(koyebQueries.service(useTaggedToken("koyeb"), id));
export const useKoyebServiceDeployments = (serviceId?: string) =>
  useQuery(koyebQueries.serviceDeployments(useTaggedToken("koyeb"), serviceId));
export const useKoyebAllDeployments = () => useQuery(koyebQueries.allDeployments(useTaggedToken("koyeb")));
export const useKoyebInstances = (serviceId?: string) => useListItems(koyebQueries.instances(useTaggedToken("koyeb"), serviceId));
export const useKoyebDomains = (appId?: string) => useListItems(koyebQueries.domains(useTaggedToken("koyeb"), appId));
export const useKoyebSecrets = () => useListItems(koyebQueries.secrets(useTaggedToken("koyeb")));
export const useKoyebRegions = () => useListItems(koyebQueries.regions(useTaggedToken("koyeb")));

export const useKoyebCreateSecret = () =>
  useAction("koyeb", (token, secret: NewKoyebSecret) => KoyebClient.createSecret(token, secret), (tag) => [["koyeb", "secrets", tag]]);

export const useKoyebDeleteSecret = () =>
  useAction("koyeb", (token, id: string) => KoyebClient.deleteSecret(token, id), (tag) => [["koyeb", "secrets", tag]]);

/** The service's newest deployments, where the one a redeploy makes shows up. */
const followedDeployments = (serviceId: string): FollowedList<KoyebDeployment[], KoyebDeployment> => ({
  list: koyebQueries.serviceDeployments(taggedTokenOf("koyeb", useAppStore.getState()), serviceId),
  deploymentsOf: (deployments) => deployments,
  idOf: (deployment) => deployment.id,
  nameOf: (deployment) => (deployment.version ? `${deployment.service_id} v${deployment.version}` : deployment.service_id),
  progress: koyebProgress,
});

/** A redeploy is followed to its end, which is told through the notices. */
export function useKoyebRedeploy() {
  const client = useQueryClient();
  return useAction(
    "koyeb",
    (token, serviceId: string) => followStarted(client, followedDeployments(serviceId), () => KoyebClient.redeployService(token, serviceId)),
    () => [["koyeb", "deployments"]],
  );
}

export const useKoyebPause = () =>
  useAction("koyeb", (token, serviceId: string) => KoyebClient.pauseService(token, serviceId), () => [["koyeb", "services"]]);

export const useKoyebResume = () =>
  useAction("koyeb", (token, serviceId: string) => KoyebClient.resumeService(token, serviceId), () => [["koyeb", "services"]]);

export const useKoyebCancelDeployment = () =>
  useAction(
    "koyeb",
    (token, id: string) => KoyebClient.cancelDeployment(token, id),
    () => [
      ["koyeb", "deployments"],
      ["koyeb", "allDeployments"],
    ],
  );

export const useKoyebCreateApp = () =>
  useAction("koyeb", (token, app: NewKoyebApp) => KoyebClient.createApp(token, app), (tag) => [["koyeb", "apps", tag]]);

/** The service's newest log lines, asked for (and every 10 s again) only while `shown`. */
export const useKoyebLogs = (logs: KoyebLogRequest, shown: boolean) => useQuery(koyebQueries.logs(useTaggedToken("koyeb"), logs, shown));
