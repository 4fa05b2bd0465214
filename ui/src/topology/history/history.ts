/**
 * Check history per watched node, kept small enough for local storage: the last 24 h in
 * 5-minute buckets and the last 30 days in hourly buckets. A bucket keeps its number of checks,
 * how many were up, and the median and 95th percentile of its answered latencies; the samples
 * themselves live only while the bucket is the newest one.
 */

export const FINE_MS = 5 * 60_000;
export const COARSE_MS = 60 * 60_000;
const DAY_MS = 24 * COARSE_MS;
const FINE_SPAN = DAY_MS / FINE_MS;
const COARSE_SPAN = (30 * DAY_MS) / COARSE_MS;
/** The whole stored history, in characters of its text; oldest hours go first past it. */
export const MAX_HISTORY_CHARS = 500_000;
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

/** The stored text: bucket indices after a series' first are steps from the one before. */
export function encodeHistory(data: HistoryData): string {
  return JSON.stringify(Object.fromEntries(Object.entries(data).map(([key, series]) => [key, encodeSeries(series)])));
}

function encodeSeries(series: NodeSeries) {
  const steps = (list: readonly Bucket[]) =>
    list.map((bucket, i) => [i === 0 ? bucket[0] : bucket[0] - list[i - 1][0], ...bucket.slice(1)]);
  return { fine: steps(series.fine), coarse: steps(series.coarse) };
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

/** Drops the oldest day of hours of the longest series until the stored text fits `maxChars`. */
export function withinBound(data: HistoryData, maxChars = MAX_HISTORY_CHARS): HistoryData {
  const bounded = { ...data };
  const sizes = new Map(Object.entries(bounded).map(([key, series]) => [key, JSON.stringify(encodeSeries(series)).length + key.length + 4]));
  let total = [...sizes.values()].reduce((sum, size) => sum + size, 2);
  while (total > maxChars && sizes.size > 0) {
    const [key] = [...sizes].reduce((a, b) => (bounded[b[0]].coarse.length > bounded[a[0]].coarse.length ? b : a));
    const series = bounded[key];
    total -= sizes.get(key)!;
    if (series.coarse.length <= 24) {
      delete bounded[key];
      sizes.delete(key);
      continue;
    }
    bounded[key] = { ...series, coarse: series.coarse.slice(24) };
    const size = JSON.stringify(encodeSeries(bounded[key])).length + key.length + 4;
    sizes.set(key, size);
    total += size;
  }
  return bounded;
}

export interface WindowStats {
  label: "24 h" | "7 d" | "30 d";
  checks: number;
  /** Percent of checks that were up; null without checks. */
  uptime: number | null;
  p50: number | null;
  p95: number | null;
}

/** The p-th quantile of per-bucket figures, each weighted by its number of checks. */
function weighted(buckets: readonly Bucket[], field: 3 | 4, q: number): number | null {
  const points = buckets
    .map((bucket) => [closed(bucket)[field], bucket[1]] as const)
    .filter(([value, weight]) => value >= 0 && weight > 0)
    .sort((a, b) => a[0] - b[0]);
  const total = points.reduce((sum, [, weight]) => sum + weight, 0);
  if (total === 0) return null;
  let seen = 0;
  for (const [value, weight] of points) {
    seen += weight;
    if (seen >= q * total) return value;
  }
  return points.at(-1)![0];
}

function windowStats(label: WindowStats["label"], buckets: readonly Bucket[]): WindowStats {
  const checks = buckets.reduce((sum, bucket) => sum + bucket[1], 0);
  const up = buckets.reduce((sum, bucket) => sum + bucket[2], 0);
  return {
    label,
    checks,
    uptime: checks === 0 ? null : Math.round((1000 * up) / checks) / 10,
    p50: weighted(buckets, 3, 0.5),
    p95: weighted(buckets, 4, 0.95),
  };
}

/** Uptime and latency over the last 24 h (5-minute buckets), 7 d and 30 d (hourly buckets). */
export function historyStats(series: NodeSeries | undefined, now: number): WindowStats[] {
  const fine = series?.fine ?? [];
  const coarse = series?.coarse ?? [];
  const since = (list: readonly Bucket[], size: number, span: number) => list.filter((b) => b[0] > Math.floor(now / size) - span);
  return [
    windowStats("24 h", since(fine, FINE_MS, FINE_SPAN)),
    windowStats("7 d", since(coarse, COARSE_MS, 7 * 24)),
    windowStats("30 d", since(coarse, COARSE_MS, COARSE_SPAN)),
  ];
}

/** A text cell: quoted when it needs it, and never read as a formula by a spreadsheet. */
function csvCell(value: string): string {
  const safe = /^[=+\-@\t\r]/.test(value) ? `'${value}` : value;
  return /[",\n\r]/.test(safe) ? `"${safe.replace(/"/g, '""')}"` : safe;
}

/** Every bucket of a node as CSV: one line per bucket, the 5-minute ones first. */
export function historyCsv(nodeName: string, series: NodeSeries | undefined): string {
  const lines = ["node,resolution,start,checks,up,uptime_percent,p50_ms,p95_ms"];
  const rows = (list: readonly Bucket[], resolution: string, size: number) => {
    for (const bucket of list) {
      const [index, checks, up, p50, p95] = closed(bucket);
      const uptime = checks === 0 ? "" : ((100 * up) / checks).toFixed(1);
      const ms = (value: number) => (value < 0 ? "" : String(value));
      lines.push([csvCell(nodeName), resolution, new Date(index * size).toISOString(), checks, up, uptime, ms(p50), ms(p95)].join(","));
    }
  };
  rows(series?.fine ?? [], "5m", FINE_MS);
  rows(series?.coarse ?? [], "1h", COARSE_MS);
  return `${lines.join("\n")}\n`;
}
