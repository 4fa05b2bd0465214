/**
 * This session's check history per watched node, in memory: the last 24 h in 5-minute buckets
 * and the last 30 days in hourly buckets. The months of history live in the host's database;
 * this shape is also the one the document kept in local storage before, read once to bring it
 * over. A bucket keeps its number of checks, how many were up, and the median and 95th
 * percentile of its answered latencies; the samples live only while the bucket is the newest.
 */
import type { ImportedBucket } from "../../bridge/history";


export const FINE_MS = 5 * 60_000;
export const COARSE_MS = 60 * 60_000;
const DAY_MS = 24 * COARSE_MS;
const FINE_SPAN = DAY_MS / FINE_MS;
const COARSE_SPAN = (30 * DAY_MS) / COARSE_MS;
export const HISTORY_KEY = "torvane-node-history";

/** [bucket index, checks, up, p50 ms or -1, p95 ms or -1]; the newest bucket also carries its samples. */
export type Bucket = [index: number, checks: number, up: number, p50: number, p95: number, samples?: number[]];

export interface NodeSeries {
  fine: Bucket[];
  coarse: Bucket[];
}

/** Series by key ("workflowId:nodeId"). */
export type HistoryData = Record<string, NodeSeries>;

/** The value at quantile `q` of sorted values, nearest rank. */
export function quantile(sorted: readonly number[], q: number): number {
  if (sorted.length === 0) return -1;
  const rank = Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1));
  return sorted[rank];
}

function closed(bucket: Bucket): Bucket {
  const [index, checks, up, p50, p95, samples] = bucket;
  if (!samples) return bucket;
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted.length === 0 ? [index, checks, up, p50, p95] : [index, checks, up, quantile(sorted, 0.5), quantile(sorted, 0.95)];
}

function addTo(series: readonly Bucket[], index: number, ok: boolean, latencyMs: number | null, span: number): Bucket[] {
  const last = series.at(-1);
  if (last && last[0] > index) return [...series]; // a clock that went back: keep what is stored
  const next = series.slice();
  if (!last || last[0] < index) {
    if (last) next[next.length - 1] = closed(last);
    next.push([index, 0, 0, -1, -1, []]);
  }
  const [start, checks, up, , , samples = []] = next[next.length - 1];
  next[next.length - 1] = [start, checks + 1, up + (ok ? 1 : 0), -1, -1, latencyMs === null ? samples : [...samples, latencyMs]];
  let drop = 0;
  while (drop < next.length && next[drop][0] <= index - span) drop++;
  return drop === 0 ? next : next.slice(drop);
}

/** The history with one more check of `key`; `latencyMs` is null when nothing answered. */
export function recordCheck(data: HistoryData, key: string, ok: boolean, latencyMs: number | null, now: number): HistoryData {
  const series = data[key] ?? { fine: [], coarse: [] };
  return {
    ...data,
    [key]: {
      fine: addTo(series.fine, Math.floor(now / FINE_MS), ok, latencyMs, FINE_SPAN),
      coarse: addTo(series.coarse, Math.floor(now / COARSE_MS), ok, latencyMs, COARSE_SPAN),
    },
  };
}

const isBucket = (value: unknown): value is Bucket =>
  Array.isArray(value) &&
  (value.length === 5 || value.length === 6) &&
  value.slice(0, 5).every((n) => typeof n === "number" && Number.isFinite(n)) &&
  (value[5] === undefined || (Array.isArray(value[5]) && value[5].every((n) => typeof n === "number")));

function decodeList(value: unknown): Bucket[] {
  if (!Array.isArray(value) || !value.every(isBucket)) return [];
  let index = 0;
  return value.map((bucket, i) => {
    index = i === 0 ? bucket[0] : index + bucket[0];
    return [index, ...bucket.slice(1)] as Bucket;
  });
}

/** The stored text read back; anything unreadable is left out rather than trusted. */
export function decodeHistory(text: string | null): HistoryData {
  let value: unknown;
  try {
    value = JSON.parse(text ?? "{}");
  } catch {
    return {};
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
  const data: HistoryData = {};
  for (const [key, series] of Object.entries(value)) {
    const { fine, coarse } = (series ?? {}) as { fine?: unknown; coarse?: unknown };
    data[key] = { fine: decodeList(fine), coarse: decodeList(coarse) };
  }
  return data;
}

/** The former local history as the host's import takes it: each bucket with its own width. */
export function importedBuckets(data: HistoryData): ImportedBucket[] {
  return Object.entries(data).flatMap(([key, series]) => {
    const split = key.indexOf(":");
    if (split <= 0) return [];
    const [workflow, node] = [key.slice(0, split), key.slice(split + 1)];
    const bucketsOf = (list: readonly Bucket[], widthMs: number) =>
      list.flatMap((bucket): ImportedBucket[] => {
        const [index, count, up, p50, p95] = closed(bucket);
        if (count <= 0) return [];
        return [
          {
            workflow,
            node,
            at: index * widthMs,
            widthMs,
            count,
            failures: Math.max(0, count - up),
            ...(p50 >= 0 ? { p50 } : {}),
            ...(p95 >= 0 ? { p95 } : {}),
          },
        ];
      });
    return [...bucketsOf(series.fine, FINE_MS), ...bucketsOf(series.coarse, COARSE_MS)];
  });
}
