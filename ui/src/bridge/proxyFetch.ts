/**
 * The document's fetch: every HTTP request leaves through the host's proxy (http.fetch), which
 * admits only the provider origins. Loaded lazily, on the first request.
 */
import { invoke, type CommandAnswer, type CommandArgs } from "./invoke";

/**
 * Settings only the host reads; the dashboard itself never sets them. There is no proxy setting:
 * the host sends every request through the proxy of the system's settings, and refuses a call
 * that names another (the provider's token would reach it).
 */
export interface HostOnlyOptions {
  /** Redirects followed at most; the next 3xx is the answer. */
  maxRedirections?: number;
  /** Milliseconds allowed for connecting. */
  connectTimeout?: number;
  /** Leniency the host refuses: tokens travel in these requests. */
  danger?: { acceptInvalidCerts?: boolean; acceptInvalidHostnames?: boolean };
}

export interface ProxyFetchInit extends HostOnlyOptions {
  method?: string;
  headers?: HeadersInit;
  /** As a rule text; bytes are accepted too. */
  body?: BodyInit | null;
  signal?: AbortSignal | null;
}

export interface ProbeInit {
  headers?: HeadersInit;
  signal?: AbortSignal | null;
  /** The host gives up after this long (5000 ms when absent). */
  timeoutMs?: number;
  /** What the body must hold: the host reads at most its first 64 KiB and answers only the verdict. */
  assert?: CommandArgs<"http.probe">["assert"];
}

export type ProbeResult = CommandAnswer<"http.probe">;

type HeaderPair = [string, string];

type HostAnswer = CommandAnswer<"http.fetch">;

export const REQUEST_CANCELLED = "Request cancelled";

/** Statuses whose responses carry no body, whatever the server sent. */
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

let lastId = 0;

export async function proxyFetch(input: string | URL, init: ProxyFetchInit = {}): Promise<ProxyResponse> {
  const { signal, maxRedirections, connectTimeout, danger, ...requestInit } = init;
  if (signal?.aborted) throw REQUEST_CANCELLED;

  const request = new Request(input, requestInit);
  const headers = withMissingHeaders(headerList(requestInit.headers), request.headers);
  const bytes = new Uint8Array(await request.arrayBuffer());
  if (signal?.aborted) throw REQUEST_CANCELLED;

  const id = ++lastId;
  const answer = await callCancellable(
    "http.fetch",
    withoutUndefined({
      id,
      method: request.method,
      url: request.url,
      headers,
      ...encodeBody(bytes),
      maxRedirections,
      connectTimeout,
      danger,
    }),
    id,
    signal,
  );
  return ProxyResponse.fromHost(answer);
}

/**
 * Measures how long an endpoint takes to answer (status line and headers); the body is never
 * read. Any http(s) URL may be probed; the host sends credentials only to provider origins.
 */
export async function probe(url: string, init: ProbeInit = {}): Promise<ProbeResult> {
  if (init.signal?.aborted) throw REQUEST_CANCELLED;
  const id = ++lastId;
  return callCancellable(
    "http.probe",
    withoutUndefined({ id, url, headers: headerList(init.headers), timeoutMs: init.timeoutMs, assert: init.assert }),
    id,
    init.signal,
  );
}

/**
 * A fetch response built from the host's answer. Status, URL and headers are fixed; the body is
 * read once, as text, JSON or bytes.
 */
export class ProxyResponse {
  readonly #status: number;
  readonly #statusText: string;
  readonly #url: string;
  readonly #headers: Headers;
  // A standard response (its own status is irrelevant) gives the read-once and clone rules.
  readonly #content: Response;

  private constructor(status: number, statusText: string, url: string, headers: Headers, content: Response) {
    this.#status = status;
    this.#statusText = statusText;
    this.#url = url;
    this.#headers = headers;
    this.#content = content;
  }

  static fromHost(answer: HostAnswer): ProxyResponse {
    const body = NULL_BODY_STATUSES.has(answer.status)
      ? null
      : answer.bodyEncoding === "base64"
        ? base64ToBytes(answer.body)
        : answer.body;
    return new ProxyResponse(
      answer.status,
      answer.statusText,
      answer.url,
      new ReadonlyHeaders(answer.headers),
      new Response(body),
    );
  }

  get status(): number {
    return this.#status;
  }
  get ok(): boolean {
    return this.#status >= 200 && this.#status <= 299;
  }
  get statusText(): string {
    return this.#statusText;
  }
  get url(): string {
    return this.#url;
  }
  get headers(): Headers {
    return this.#headers;
  }
  get body(): ReadableStream<Uint8Array> | null {
    return this.#content.body;
  }
  get bodyUsed(): boolean {
    return this.#content.bodyUsed;
  }

  text(): Promise<string> {
    return this.#content.text();
  }
  json(): Promise<unknown> {
    return this.#content.json();
  }
  arrayBuffer(): Promise<ArrayBuffer> {
    return this.#content.arrayBuffer();
  }

  clone(): ProxyResponse {
    return new ProxyResponse(this.#status, this.#statusText, this.#url, this.#headers, this.#content.clone());
  }
}

const sealed = new WeakSet<Headers>();

/** Response headers: filled once from the host's list, then every change throws. */
class ReadonlyHeaders extends Headers {
  constructor(pairs: HeaderPair[]) {
    super(pairs);
    sealed.add(this);
  }
  override append(name: string, value: string): void {
    if (sealed.has(this)) throw new TypeError("Headers are immutable");
    super.append(name, value);
  }
  override set(name: string, value: string): void {
    if (sealed.has(this)) throw new TypeError("Headers are immutable");
    super.set(name, value);
  }
  override delete(name: string): void {
    if (sealed.has(this)) throw new TypeError("Headers are immutable");
    super.delete(name);
  }
}

/** Sends one host call that the signal can abort: the page fails at once, the host is told to stop. */
function callCancellable<C extends "http.fetch" | "http.probe">(
  command: C,
  args: CommandArgs<C>,
  id: number,
  signal: AbortSignal | null | undefined,
): Promise<CommandAnswer<C>> {
  return new Promise<CommandAnswer<C>>((resolve, reject) => {
    const onAbort = () => {
      invoke("http.cancel", { id }).catch(() => undefined);
      reject(REQUEST_CANCELLED);
    };
    signal?.addEventListener("abort", onAbort, { once: true });
    invoke<"http.fetch" | "http.probe">(command, args)
      .then(resolve, reject)
      .finally(() => signal?.removeEventListener("abort", onAbort));
  });
}

/** The caller's headers as [name, value] pairs, names spelled as given. */
export function headerList(headers: HeadersInit | undefined): HeaderPair[] {
  if (!headers) return [];
  if (headers instanceof Headers) return [...headers.entries()];
  if (Array.isArray(headers)) return headers.map(([name, value]) => [String(name), String(value)]);
  return Object.entries(headers).map(([name, value]) => [name, String(value)]);
}

/** Adds the request object's headers the list lacks (a text body's content type, for one). */
export function withMissingHeaders(list: HeaderPair[], fromRequest: Headers): HeaderPair[] {
  const present = new Set(list.map(([name]) => name.toLowerCase()));
  const missing = [...fromRequest.entries()].filter(([name]) => !present.has(name.toLowerCase()));
  return [...list, ...missing];
}

/** An empty body is no body; text that is not UTF-8 travels as base64. */
export function encodeBody(bytes: Uint8Array): { body: string | null; bodyBase64?: string } {
  if (bytes.length === 0) return { body: null };
  try {
    return { body: new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(bytes) };
  } catch {
    return { body: null, bodyBase64: bytesToBase64(bytes) };
  }
}

function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

function base64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** The same arguments with the absent ones left out, as the host reads them. */
function withoutUndefined<T extends object>(args: T): T {
  return Object.fromEntries(Object.entries(args).filter(([, value]) => value !== undefined)) as T;
}
