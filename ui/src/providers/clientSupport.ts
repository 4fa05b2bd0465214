import type { HttpResponse, RequestOptions } from "./rateLimitedFetch";

/** Shared pieces of the provider clients' request and decoding steps. */

export type JsonObject = Record<string, unknown>;

export const bearer = (token: string) => ({ Authorization: `Bearer ${token}` });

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

/** A body that cannot be read counts as empty: the error text must still be built. */
export async function bodyText(response: HttpResponse): Promise<string> {
  try {
    return await response.text();
  } catch {
    return "";
  }
}

/** The first 200 characters of the body, for error texts. */
export async function bodyStart(response: HttpResponse): Promise<string> {
  return (await bodyText(response)).slice(0, 200);
}

/** A top-level list field of a document; a missing field is an empty list. */
export function listField<T>(doc: unknown, field: string): T[] {
  const value = isObject(doc) ? doc[field] : undefined;
  return value == null ? [] : (value as T[]);
}

/** A list field, or the document itself where the provider answers a bare array. */
export function listOrBare<T>(doc: unknown, field: string): T[] {
  return Array.isArray(doc) ? (doc as T[]) : listField<T>(doc, field);
}

/**
 * What the provider says when it refuses a request: the `message` of its error body (also nested
 * under `error`, with any per-field descriptions), else the first 200 characters of the body.
 */
export async function refusalText(response: HttpResponse): Promise<string> {
  const text = await bodyText(response);
  let doc: unknown;
  try {
    doc = JSON.parse(text);
  } catch {
    return text.slice(0, 200);
  }
  const inner = isObject(doc) && isObject(doc.error) ? doc.error : doc;
  const message = isObject(inner) && typeof inner.message === "string" ? inner.message : null;
  if (message === null) return text.slice(0, 200);
  const fields = isObject(inner) && Array.isArray(inner.fields) ? inner.fields : [];
  const details = fields.map((f) => (isObject(f) ? `${String(f.field ?? "")}: ${String(f.description ?? "")}` : "")).filter(Boolean);
  return details.length > 0 ? `${message} (${details.join("; ")})` : message;
}

/** Reads a successful body as a JSON list, failing like the decoder does when it is not one. */
export function expectList(doc: unknown, what: string): unknown[] {
  if (!Array.isArray(doc)) throw new TypeError(`${what}: expected a JSON list`);
  return doc;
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
