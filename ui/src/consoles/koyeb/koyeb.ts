import { buildDuration } from "../../core/timeTexts";
import type { KoyebApp, KoyebDeployment, KoyebService, KoyebState } from "../../providers/koyeb/client";

export interface StatusLook {
  label: string;
  color: string;
  background: string;
  border: string;
  pulses: boolean;
}

const LOOKS: Partial<Record<KoyebState, StatusLook>> = {
  HEALTHY: { label: "HEALTHY", color: "var(--ok)", background: "rgba(74,225,118,0.1)", border: "rgba(74,225,118,0.2)", pulses: false },
  DEGRADED: { label: "DEGRADED", color: "var(--caution)", background: "rgba(250,204,21,0.1)", border: "rgba(250,204,21,0.2)", pulses: true },
  UNHEALTHY: { label: "UNHEALTHY", color: "var(--error)", background: "rgba(255,180,171,0.1)", border: "rgba(255,180,171,0.2)", pulses: true },
  ERROR: { label: "ERROR", color: "var(--error)", background: "rgba(255,180,171,0.1)", border: "rgba(255,180,171,0.2)", pulses: false },
  STOPPED: { label: "STOPPED", color: "var(--text-faint)", background: "rgba(47,53,60,0.4)", border: "var(--text-dim)", pulses: false },
  PROVISIONING: { label: "PROVISIONING", color: "var(--info)", background: "rgba(189,194,255,0.1)", border: "rgba(189,194,255,0.2)", pulses: true },
  PENDING: { label: "PENDING", color: "var(--info)", background: "rgba(189,194,255,0.08)", border: "rgba(189,194,255,0.15)", pulses: false },
};

const STOPPED_LOOK = LOOKS.STOPPED!;

/** A service's pill: a state without a look of its own is drawn, label included, as stopped. */
export const serviceLook = (state: KoyebState): StatusLook => LOOKS[state] ?? STOPPED_LOOK;

/** A deployment's small tag: the same looks, but a state without one keeps its own word, in grey. */
export function deploymentTagLook(deployment: Pick<KoyebDeployment, "state" | "status">): StatusLook {
  return LOOKS[deployment.state] ?? { ...STOPPED_LOOK, label: deployment.status || deployment.state };
}

/** Deployments that ended badly are marked red in every list. */
export const isFailed = (deployment: Pick<KoyebDeployment, "state">): boolean =>
  deployment.state === "ERROR" || deployment.state === "CANCELED";

/**
 * From the start to the moment the deployment became healthy or ended, in the shared duration
 * form ("42s", "2m 5s", "2h 0m"). A deployment still running has no end and reads "—".
 */
export const koyebDuration = (deployment: Pick<KoyebDeployment, "created_at" | "ended_at">): string =>
  buildDuration(deployment.created_at, deployment.ended_at);

/** The first two regions a service runs in, or none known yet. */
export const shownRegions = (regions: readonly string[] | undefined): string[] => (regions ?? []).slice(0, 2);

export const serviceTypeText = (type: string | undefined): string => (type ? type : "Web Service");

export const plural = (n: number, word: string): string => `${n} ${word}${n === 1 ? "" : "s"}`;

export interface KoyebFigures {
  total: number;
  healthy: number;
  degraded: number;
  stopped: number;
  provisioning: number;
  /** Services per type, in order of first appearance; "" stands for plain web services. */
  types: [string, number][];
}

export function koyebFigures(services: readonly Pick<KoyebService, "state" | "type">[]): KoyebFigures {
  const count = (...states: KoyebState[]) => services.filter((s) => states.includes(s.state)).length;
  const types = new Map<string, number>();
  for (const s of services) types.set(s.type ?? "", (types.get(s.type ?? "") ?? 0) + 1);
  return {
    total: services.length,
    healthy: count("HEALTHY"),
    degraded: count("DEGRADED", "UNHEALTHY"),
    stopped: count("STOPPED"),
    provisioning: count("PROVISIONING", "PENDING"),
    types: [...types],
  };
}

/** The head card's badge: degraded services first, then ongoing provisioning, else all is well. */
export function overviewBadge(figures: KoyebFigures): { text: string; tone: "degraded" | "provisioning" | "healthy" } {
  if (figures.degraded > 0) return { text: `${figures.degraded} Degraded`, tone: "degraded" };
  if (figures.provisioning > 0) return { text: "Provisioning", tone: "provisioning" };
  return { text: "Healthy", tone: "healthy" };
}

export const servicesOf = <S extends Pick<KoyebService, "app_id">>(app: Pick<KoyebApp, "id">, services: readonly S[]): S[] =>
  services.filter((s) => s.app_id === app.id);

export const DEPLOYMENT_CHIPS = ["all", "HEALTHY", "ERROR", "STOPPED", "PROVISIONING", "CANCELED"] as const;
export type DeploymentChip = (typeof DEPLOYMENT_CHIPS)[number];

export const chipLabel = (chip: DeploymentChip): string => (chip === "all" ? "All" : chip[0] + chip.slice(1).toLowerCase());

/**
 * The Deployments tab's rows: the search looks at the service's name, the commit message and the
 * branch; a chip keeps one state, so the provider's finer words (STARTING, ALLOCATING…) count
 * under the state they belong to.
 */
export function filterDeployments(
  deployments: readonly KoyebDeployment[],
  serviceName: (serviceId: string) => string | undefined,
  search: string,
  chip: DeploymentChip,
): KoyebDeployment[] {
  const q = search.trim().toLowerCase();
  const matches = (text: string | undefined) => (text ?? "").toLowerCase().includes(q);
  return deployments.filter(
    (d) =>
      (q === "" || matches(serviceName(d.service_id)) || matches(d.metadata.git.message) || matches(d.metadata.git.branch)) &&
      (chip === "all" || d.state === chip),
  );
}

/** A commit's short form, the deployment's own id standing in for deployments without one. */
export const shortSha = (deployment: Pick<KoyebDeployment, "id" | "metadata">): string =>
  (deployment.metadata.git.sha ?? deployment.id).slice(0, 7);
