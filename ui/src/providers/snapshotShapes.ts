import type { DehydratedState, QueryKey } from "@tanstack/react-query";
import type { PersistedClient } from "@tanstack/react-query-persist-client";
import { isProviderId, type ProviderId } from "../core/providers";

/**
 * Whether data read back from the snapshot has the form its entry's views read. Data the cache
 * fetched itself always does; the snapshot's may come from decoders that answered otherwise, and
 * a view handed an object where it maps over a list takes the whole window down with it.
 */
type Shape = (data: unknown) => boolean;

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);

const record: Shape = isRecord;
const list: Shape = (value) => Array.isArray(value) && value.every(isRecord);
const flag: Shape = (value) => typeof value === "boolean";
const fields =
  (shapes: Record<string, Shape>): Shape =>
  (value) =>
    isRecord(value) && Object.entries(shapes).every(([name, shape]) => shape(value[name]));

/** A list read over the provider's pages (`Listing` of ./listing). */
const listing = fields({ items: list, more: flag });

/**
 * The data of each query definition by its key's second element. Entries holding environment
 * values are never written, so a snapshot that has them is not one of ours: they have no shape.
 */
const SHAPES: Record<ProviderId, Record<string, Shape>> = {
  vercel: {
    deployments: list,
    deployment: record,
    "deployment-events": list,
    "deployment-aliases": list,
    "deployment-logs": list,
    projects: fields({ projects: list, capped: flag }),
    project: record,
    "project-domains": list,
    "project-webhooks": list,
    user: record,
    teams: list,
    "team-members": list,
    "git-namespaces": list,
    "git-repos": list,
  },
  render: { services: listing, service: record, deployments: list, owner: record, customdomains: listing },
  resend: { emails: listing, domains: list, apikeys: list, audiences: listing },
  koyeb: {
    apps: listing,
    services: listing,
    service: record,
    deployments: list,
    allDeployments: list,
    instances: listing,
    domains: listing,
    secrets: listing,
    regions: listing,
  },
  github: { user: record, repos: listing, branches: listing, runs: listing, run: record, jobs: list },
};

function shapeOf([provider, kind, third]: QueryKey): Shape | undefined {
  if (typeof provider !== "string" || !isProviderId(provider) || typeof kind !== "string") return undefined;
  if (provider === "vercel" && kind === "deployments" && third === "paginated") return listing;
  return Object.hasOwn(SHAPES[provider], kind) ? SHAPES[provider][kind] : undefined;
}

/** Whether `data` is what the definition of `queryKey` returns; an unknown key fits nothing. */
export function fitsItsKey(queryKey: QueryKey, data: unknown): boolean {
  return shapeOf(queryKey)?.(data) === true;
}

type SnapshotEntry = DehydratedState["queries"][number];

/** A success whose data fits its key: the only kind of entry a snapshot hands the cache. */
function isRestorable(entry: unknown): entry is SnapshotEntry {
  if (!isRecord(entry) || !Array.isArray(entry.queryKey) || typeof entry.queryHash !== "string" || !isRecord(entry.state)) return false;
  const { status, dataUpdatedAt, data } = entry.state;
  return status === "success" && typeof dataUpdatedAt === "number" && fitsItsKey(entry.queryKey, data);
}

/**
 * The snapshot stored as `text`, holding only its entries that can be shown as they are; an
 * entry of another form is left out and the others kept. Undefined for a text that is no
 * snapshot at all.
 */
export function readSnapshot(text: string): PersistedClient | undefined {
  let doc: unknown;
  try {
    doc = JSON.parse(text);
  } catch {
    return undefined;
  }
  if (!isRecord(doc) || typeof doc.timestamp !== "number" || typeof doc.buster !== "string") return undefined;
  const state = doc.clientState;
  if (!isRecord(state) || !Array.isArray(state.queries)) return undefined;
  return { timestamp: doc.timestamp, buster: doc.buster, clientState: { mutations: [], queries: state.queries.filter(isRestorable) } };
}
