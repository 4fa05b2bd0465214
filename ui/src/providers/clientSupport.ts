import { PROVIDER_BY_ID, type ProviderId } from "../core/providers";
import { ProviderError, type Failure } from "./failure";
import { bodyText, isRateLimited, signalledWaitMs, withBody } from "./httpAnswer";
import type { HttpResponse, RequestOptions } from "./rateLimitedFetch";

/** Shared pieces of the provider clients' request and decoding steps. */

export type JsonObject = Record<string, unknown>;

/**
 * What a request is sent with: the token, and for a read a query cache may give up, the signal
 * that aborts it (waits in the rate limiter included).
 */
export type Access = string | { token: string; signal?: AbortSignal };

export const tokenOf = (access: Access): string => (typeof access === "string" ? access : access.token);
export const signalOf = (access: Access): AbortSignal | undefined => (typeof access === "string" ? undefined : access.signal);

export const bearer = (token: string) => ({ Authorization: `Bearer ${token}` });

/** A request as a client sends it; the Settings test sends a client's own with the token typed. */
export interface ClientRequest {
  url: string;
  options: RequestOptions & { method: string; headers: Record<string, string> };
}

export const JSON_CONTENT = { "Content-Type": "application/json" } as const;

/** A POST with its JSON body; one without a body is sent with the token alone, no content type. */
export function postOptions(token: string, body?: unknown): RequestOptions {
  return body === undefined ? { method: "POST", headers: bearer(token) } : { method: "POST", body: JSON.stringify(body) };
}

export function isObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// Field readers of the decoders: a field of another kind than expected reads as absent.
export const text = (value: unknown): string => (typeof value === "string" ? value : "");
export const optionalText = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);
export const optionalNumber = (value: unknown): number | undefined => (typeof value === "number" ? value : undefined);
export const record = (value: unknown): JsonObject => (isObject(value) ? value : {});
export const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

/**
 * What the provider says when it refuses a request: the `message` of its error body (also nested
 * under `error`, with any per-field descriptions), else the first 200 characters of the body.
 */
export function refusalText(body: string): string {
  let doc: unknown;
  try {
    doc = JSON.parse(body);
  } catch {
    return body.slice(0, 200);
  }
  const inner = isObject(doc) && isObject(doc.error) ? doc.error : doc;
  const message = isObject(inner) && typeof inner.message === "string" ? inner.message : null;
  if (message === null) return body.slice(0, 200);
  const fields = isObject(inner) && Array.isArray(inner.fields) ? inner.fields : [];
  const details = fields.map((f) => (isObject(f) ? `${String(f.field ?? "")}: ${String(f.description ?? "")}` : "")).filter(Boolean);
  return details.length > 0 ? `${message} (${details.join("; ")})` : message;
}

/** Sends the documented request; where the provider answers 404 there, tries the older path once. */
export async function fetchWithFallback(
  send: (path: string) => Promise<HttpResponse>,
  documentedPath: string,
  fallbackPath: string,
): Promise<HttpResponse> {
  const response = await send(documentedPath);
  return response.status === 404 ? send(fallbackPath) : response;
}

/**
 * The failure an answer that is no success stands for. A limit is told before a refusal, since
 * one provider answers its limits with 403; it ends when the answer says, where it says so.
 */
async function answerFailure(response: HttpResponse, now = Date.now()): Promise<Failure> {
  if (isRateLimited(response)) {
    const wait = await signalledWaitMs(response, now);
    return { kind: "rate-limited", retryAt: wait === null ? null : now + Math.max(wait, 0) };
  }
  if (response.status === 401 || response.status === 403) return { kind: "refused", status: response.status };
  return { kind: "status", status: response.status };
}

/** Words a failed answer for people and logs, from the answer and its body. */
export type Wording = (response: HttpResponse, body: string) => string;

/**
 * The readers of one provider's answers. Whatever they find wrong they raise as that provider's
 * `ProviderError`; a transport's rejection (no answer, a cancel) passes through untouched.
 */
export function answersOf(provider: ProviderId) {
  const label = PROVIDER_BY_ID[provider].label;
  /** A success that does not hold what the provider documents; `message` is for people. */
  const malformed = (message: string) => new ProviderError(provider, { kind: "malformed" }, message);
  const unreadable = (detail: string) => malformed(`${label}: ${detail}`);

  const parse = (body: string): unknown => {
    try {
      return JSON.parse(body);
    } catch {
      throw unreadable("the answer is not JSON");
    }
  };

  const object = (doc: unknown, what = "the answer"): JsonObject => {
    if (!isObject(doc)) throw unreadable(`${what} is not an object`);
    return doc;
  };

  /** A documented record: an object that holds the member naming it (`id`, `login`, …). */
  const identified = (doc: unknown, key: string, what = "the answer"): JsonObject => {
    const value = object(doc, what);
    if (typeof value[key] !== "string" && typeof value[key] !== "number") throw unreadable(`${what} has no "${key}"`);
    return value;
  };

  /** The documented list: the member `field` of the document, or the document itself without one. */
  const documentedList = (doc: unknown, field?: string): unknown[] => {
    const value = field === undefined ? doc : object(doc)[field];
    if (!Array.isArray(value)) throw unreadable(field === undefined ? "the answer is not a list" : `the answer has no "${field}" list`);
    return value;
  };

  return {
    malformed,
    parse,
    object,
    identified,

    /** The answer when it is a success, else its typed error worded by `wording`. */
    async ok(response: HttpResponse, wording: Wording): Promise<HttpResponse> {
      if (response.ok) return response;
      const body = await bodyText(response);
      throw new ProviderError(provider, await answerFailure(withBody(response, body)), wording(response, body));
    },

    /** The JSON document of a success. */
    document: async (response: HttpResponse): Promise<unknown> => parse(await response.text()),

    /** The document of a success that may carry none (202 Queued, 204, an empty body): null then. */
    async optionalDocument(response: HttpResponse): Promise<unknown> {
      if (response.status === 202 || response.status === 204) return null;
      const body = await response.text();
      return body.trim() === "" ? null : parse(body);
    },

    list: documentedList,

    /** A list the provider answers either bare or as the member `field`. */
    listOrBare: (doc: unknown, field: string): unknown[] => (Array.isArray(doc) ? doc : documentedList(doc, field)),

    /** The documented object member `field` of the document. */
    member: (doc: unknown, field: string): JsonObject => object(object(doc)[field], `"${field}"`),
  };
}
