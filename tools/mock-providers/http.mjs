// Small helpers the provider modules share: a path router and answer builders.

/** A route: method, a path with `:name` parameters (one path segment each) and its handler. */
export function route(method, pattern, handler) {
  const names = [];
  const source = pattern.replace(/:(\w+)/g, (_, name) => {
    names.push(name);
    return "([^/]+)";
  });
  return { method, regex: new RegExp(`^${source}$`), names, handler };
}

/** Finds the route for a request; `params` holds the decoded path parameters. */
export function match(routes, method, path) {
  for (const r of routes) {
    if (r.method !== method) continue;
    const found = r.regex.exec(path);
    if (found) return { handler: r.handler, params: Object.fromEntries(r.names.map((n, i) => [n, decodeURIComponent(found[i + 1])])) };
  }
  return null;
}

/**
 * Answers are plain data: `status`, `headers` and either `body` (a text the provider's framing
 * sends sized or chunked) or `chunks` (texts sent as they are, one chunk per write, no length).
 * A 204 or 304 drops whatever body it was given.
 */
export const json = (body, status = 200, headers = {}) => ({ status, body: JSON.stringify(body), headers: { "content-type": "application/json", ...headers } });

/** One JSON object per line, each line written as it is ready, as streamed log endpoints answer. */
export const ndjson = (lines) => ({
  status: 200,
  chunks: lines.map((line) => JSON.stringify(line) + "\n"),
  headers: { "content-type": "application/stream+json" },
});

/** An empty body that is still framed: chunked ends at once with `0\r\n\r\n`, sized says `Content-Length: 0`. */
export const emptyChunked = (status) => ({ status, chunks: [], headers: {} });
export const emptySized = (status) => ({ status, body: "", headers: {} });

/**
 * A framing says how a provider's servers send a body: sized (`Content-Length`) while it fits
 * `sizedUpTo` bytes, else chunked in writes of `pieceBytes`, cut anywhere, even inside a
 * character. This one always sizes.
 */
export const SIZED = Object.freeze({ sizedUpTo: Infinity, pieceBytes: Infinity });

/** Statuses that end at their head: no body and no framing headers at all. */
const BODYLESS = new Set([204, 304]);

/** What to write for an answer: the head and the pieces of its body; no `content-length` means chunked. */
export function frame({ status, headers, body, chunks }, { sizedUpTo, pieceBytes }) {
  if (BODYLESS.has(status)) return { status, headers, writes: [] };
  if (chunks) return { status, headers, writes: chunks.map((chunk) => Buffer.from(chunk)) };
  const bytes = Buffer.from(body);
  if (bytes.length <= sizedUpTo) return { status, headers: { ...headers, "content-length": String(bytes.length) }, writes: bytes.length > 0 ? [bytes] : [] };
  const writes = [];
  for (let at = 0; at < bytes.length; at += pieceBytes) writes.push(bytes.subarray(at, at + pieceBytes));
  return { status, headers, writes };
}

/** Reads the `limit` query parameter within bounds. */
export function limitOf(query, fallback, max = 100) {
  const n = Number.parseInt(query.get("limit") ?? "", 10);
  return Number.isNaN(n) || n < 1 ? fallback : Math.min(n, max);
}

/** Short deterministic ids so fixtures look real and stay stable between runs. */
export function idFrom(prefix, seed, length = 20) {
  const alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  let x = 2166136261 ^ seed;
  let out = "";
  for (let i = 0; i < length; i++) {
    x = Math.imul(x ^ (x >>> 13), 16777619) >>> 0;
    out += alphabet[x % alphabet.length];
  }
  return prefix + out;
}

/** A version-4-looking UUID derived from a seed. */
export function uuid(seed) {
  const h = idFrom("", seed, 32).replace(/[g-z]/g, (c) => "0123456789abcdef"[c.charCodeAt(0) % 16]);
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-4${h.slice(13, 16)}-8${h.slice(17, 20)}-${h.slice(20, 32)}`;
}

export const iso = (ms) => new Date(ms).toISOString();

export const MINUTE = 60_000;
export const HOUR = 60 * MINUTE;
export const DAY = 24 * HOUR;

/** A page of a list by the cursor of its last item, as lists of `{cursor, item}` pairs answer. */
export function cursorPage(list, query, cursorOf, { fallback = 20, max = 100 } = {}) {
  const limit = limitOf(query, fallback, max);
  const after = query.get("cursor");
  const start = after === null ? 0 : list.findIndex((item) => cursorOf(item) === after) + 1;
  return list.slice(start, start + limit);
}

/** A page of a list by `limit` and `offset`, with the envelope's `count` and, where asked, `has_next`. */
export function offsetPage(name, list, query, { hasNext = false, fallback = 20, max = 100 } = {}) {
  const limit = limitOf(query, fallback, max);
  const offset = Math.max(0, Number.parseInt(query.get("offset") ?? "0", 10) || 0);
  const items = list.slice(offset, offset + limit);
  return json({ [name]: items, limit, offset, count: list.length, ...(hasNext ? { has_next: offset + items.length < list.length } : {}) });
}
