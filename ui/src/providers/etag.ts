import { bodyText, withBody, type HttpResponse, type Transport } from "./httpAnswer";
import { tokenTag } from "./tokenTag";

/**
 * Conditional reads for the providers that document ETags: the last answer with an ETag is kept
 * per URL and token, its ETag sent back as If-None-Match, and a 304 answered with the kept
 * answer, so the client decodes the data it had and the query keeps it (a 304 costs such a
 * provider nothing of its hourly budget). In memory only: a new start asks afresh.
 */

/** How many answers are kept; the least recently used goes first. */
const KEPT_ANSWERS = 200;

interface Kept {
  etag: string;
  status: number;
  statusText: string;
  headers: HttpResponse["headers"];
  body: string;
}

const authorizationOf = (headers: Record<string, string> = {}): string =>
  Object.entries(headers).find(([name]) => name.toLowerCase() === "authorization")?.[1] ?? "";

const under = (url: string, origin: string) => url === origin || url.startsWith(`${origin}/`) || url.startsWith(`${origin}?`);

/** The kept answer as a 304 stands for it: its body, the fresh answer's headers before the kept ones. */
function keptAnswer(kept: Kept, fresh: HttpResponse): HttpResponse {
  const headers = { get: (name: string) => fresh.headers.get(name) ?? kept.headers.get(name) };
  return { ...withBody({ ...fresh, status: kept.status, ok: true, statusText: kept.statusText }, kept.body), headers };
}

/** `send` with conditional GETs to the URLs under `origins`; every other request passes untouched. */
export function withEtags(send: Transport, origins: readonly string[], capacity = KEPT_ANSWERS): Transport {
  const kept = new Map<string, Kept>();

  const keep = (key: string, entry: Kept) => {
    kept.delete(key);
    kept.set(key, entry);
    if (kept.size > capacity) kept.delete(kept.keys().next().value!);
  };

  return async (url, options = {}) => {
    if ((options.method ?? "GET") !== "GET" || !origins.some((origin) => under(url, origin))) return send(url, options);
    const key = `${tokenTag(authorizationOf(options.headers))} ${url}`;
    const known = kept.get(key);
    const headers = known === undefined ? options.headers : { ...options.headers, "If-None-Match": known.etag };
    const response = await send(url, { ...options, headers });
    if (response.status === 304 && known !== undefined) {
      keep(key, known);
      return keptAnswer(known, response);
    }
    const etag = response.headers.get("etag");
    if (!response.ok || etag === null) return response;
    const body = await bodyText(response);
    keep(key, { etag, status: response.status, statusText: response.statusText, headers: response.headers, body });
    return withBody(response, body);
  };
}
