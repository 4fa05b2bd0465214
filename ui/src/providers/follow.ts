import { QueryObserver, type QueryClient, type QueryKey, type QueryObserverOptions } from "@tanstack/react-query";
import type { NotificationFields } from "../core/appStore";
import { notify } from "../core/notices";
import { PROVIDER_BY_ID } from "../core/providers";
import { hasEnded, holdInFlight, IN_FLIGHT_POLL_MS, type DeploymentProgress, type DeployStage } from "./polling";
import { pollAfterLimit } from "./queryClient";

/** The longest a deployment the user started is followed; one still going after it is let be. */
export const FOLLOW_LIMIT_MS = 30 * 60_000;

type Ended = Extract<DeployStage, "ready" | "failed" | "cancelled">;

/** A deployment list that a deployment the user starts appears in, and how to read it. */
export interface FollowedList<L, D> {
  list: QueryObserverOptions<L, Error, L, L, QueryKey>;
  deploymentsOf(list: L): readonly D[];
  idOf(deployment: D): string;
  /** The deployment as the user knows it: its project or service. */
  nameOf(deployment: D): string;
  progress: DeploymentProgress<D>;
}

const OUTCOME: Record<Ended, { word: string; severity: NotificationFields["severity"] }> = {
  ready: { word: "ready", severity: "success" },
  failed: { word: "failed", severity: "error" },
  cancelled: { word: "cancelled", severity: "warning" },
};

/** The record of a followed deployment's end: a desktop notification where those are on. */
export function deployEndNotice(provider: DeploymentProgress<never>["provider"], name: string, id: string, stage: Ended): NotificationFields {
  const { word, severity } = OUTCOME[stage];
  const label = PROVIDER_BY_ID[provider].label;
  return {
    service: provider,
    severity,
    title: `${label} — deployment ${word}: ${name}`,
    body: `The deployment you started (${id}) ended ${word}.`,
    cause: `deploy-end:${provider}:${id}`,
    target: `console:${provider}`,
  };
}

/**
 * Follows the deployment `start` makes to its end, wherever the user goes meanwhile: the list is
 * read before (so the new deployment is the one it did not hold) and then every 10 s, its
 * provider counting as in flight meanwhile; the end is told through the notices. Gives up
 * after `FOLLOW_LIMIT_MS`, and at once where the list cannot be read before. Resolves with what
 * `start` resolves with; the follow goes on after.
 */
export async function followStarted<L, D, R>(client: QueryClient, followed: FollowedList<L, D>, start: () => Promise<R>): Promise<R> {
  const before = await client.ensureQueryData(followed.list).then(
    (list) => new Set(followed.deploymentsOf(list).map(followed.idOf)),
    () => null,
  );
  const result = await start();
  if (before !== null) follow(client, followed, (list) => followed.deploymentsOf(list).find((d) => !before.has(followed.idOf(d))));
  return result;
}

function follow<L, D>(client: QueryClient, followed: FollowedList<L, D>, pick: (list: L) => D | undefined): void {
  const { progress } = followed;
  const release = holdInFlight(progress.provider);
  // Every query update restarts each observer's interval, so the views' observers of the same
  // list, at 10 s too while it is followed, ask together with this one: one request, not two.
  const observer = new QueryObserver(client, {
    ...followed.list,
    refetchInterval: pollAfterLimit(IN_FLIGHT_POLL_MS),
    refetchIntervalInBackground: true,
  });
  let unsubscribe = () => {};
  const limit = setTimeout(() => stop(), FOLLOW_LIMIT_MS);
  const stop = () => {
    clearTimeout(limit);
    unsubscribe();
    release();
  };
  unsubscribe = observer.subscribe(({ data }) => {
    const deployment = data === undefined ? undefined : pick(data);
    if (deployment === undefined) return;
    const stage = progress.stageOf(deployment);
    if (!hasEnded(stage)) return;
    stop();
    notify(deployEndNotice(progress.provider, followed.nameOf(deployment), followed.idOf(deployment), stage));
  });
}
