import { startOfLocalDay } from "../../core/localDay";
import { JSON_CONTENT, answersOf, bearer, signalOf, tokenOf, type Access, type ClientRequest, fetchWithFallback, record, text, type JsonObject, type Wording } from "../clientSupport";
import { LIST_CAP, collectPages, type Listing } from "../listing";
import { RESEND_API } from "../origins";
import { rateLimitedFetch } from "../rateLimitedFetch";

export interface ResendEmail {
  id: string;
  to: string[] | string;
  from: string;
  subject: string;
  created_at: string;
  last_event: string;
}

export interface ResendDomain {
  id: string;
  name: string;
  status: string;
  region: string;
  created_at: string;
}

export interface ResendApiKey {
  id: string;
  name: string;
  created_at: string;
}

/** An audience (the provider now calls them segments). It has no member count: views show "—". */
export interface ResendAudience {
  id: string;
  name: string;
  created_at: string;
}

const PAGE = 100;

function toEmail(raw: unknown): ResendEmail {
  const e = record(raw);
  const to = Array.isArray(e.to) ? e.to.filter((a): a is string => typeof a === "string") : text(e.to);
  return { id: text(e.id), to, from: text(e.from), subject: text(e.subject), created_at: text(e.created_at), last_event: text(e.last_event) };
}

const toDomain = (raw: unknown): ResendDomain => {
  const d = record(raw);
  return { id: text(d.id), name: text(d.name), status: text(d.status), region: text(d.region), created_at: text(d.created_at) };
};

const toNamed = (raw: unknown): ResendApiKey & ResendAudience => {
  const k = record(raw);
  return { id: text(k.id), name: text(k.name), created_at: text(k.created_at) };
};

/** A key that may only send e-mails is valid, yet every read is refused with this code. */
const RESTRICTED_KEY = "restricted_api_key";

const answers = answersOf("resend");

const wordingOf =
  (errorPrefix: string): Wording =>
  (response, body) =>
    response.status === 401 && body.includes(RESTRICTED_KEY)
      ? `${errorPrefix}: 401 (this API key may only send e-mails; reading the account needs a key with full access)`
      : `${errorPrefix}: ${response.status}`;

const authorized = (token: string) => ({ ...bearer(token), ...JSON_CONTENT });

const get = (access: Access, path: string) => rateLimitedFetch(RESEND_API + path, { headers: authorized(tokenOf(access)), signal: signalOf(access) });

/** Every read answers an object; its lists are `data`, documented on every one of them. */
async function readDoc(access: Access, path: string, errorPrefix: string, send = get): Promise<JsonObject> {
  const response = await answers.ok(await send(access, path), wordingOf(errorPrefix));
  return answers.object(await answers.document(response));
}

async function list<T>(access: Access, path: string, errorPrefix: string, decode: (raw: unknown) => T): Promise<T[]> {
  return answers.list(await readDoc(access, path, errorPrefix), "data").map(decode);
}

/**
 * The last events of e-mails that did not reach their recipient: bounced, failed to be sent, or
 * not sent to an address on the suppression list.
 */
export const RESEND_NOT_DELIVERED: readonly string[] = ["bounced", "failed", "suppressed"];

export const ResendClient = {
  /** The read that tells whether a key works: its domains, which a sending-only key may not read. */
  testRequest: (token: string): ClientRequest => ({ url: RESEND_API + "/domains", options: { method: "GET", headers: authorized(token) } }),

  /**
   * The newest `limit` e-mails and, while the provider has more and the last one read is still of
   * today, the following pages too, so that figures of today count every e-mail of today.
   */
  async listEmails(access: Access, limit = 20, now = Date.now(), shown?: (items: ResendEmail[]) => void): Promise<Listing<ResendEmail>> {
    const midnight = startOfLocalDay(now);
    const read: ResendEmail[] = [];
    return collectPages<ResendEmail, string>(async (after) => {
      const path = after === undefined ? `/emails?limit=${limit}` : `/emails?limit=${PAGE}&after=${encodeURIComponent(after)}`;
      const doc = await readDoc(access, path, "Resend API error");
      const items = answers.list(doc, "data").map(toEmail);
      const last = items[items.length - 1];
      const hasMore = doc.has_more === true;
      const todayGoesOn = last !== undefined && Date.parse(last.created_at) >= midnight;
      const next = hasMore && todayGoesOn ? last.id : undefined;
      read.push(...items);
      if (next !== undefined) shown?.(read.slice());
      return { items, next, more: hasMore };
    }, Math.max(limit, LIST_CAP));
  },

  /**
   * The e-mails sent after the one `newestId` names, newest first: the list runs from the newest,
   * so they are those `before` it. Undefined when more of them exist than one page holds.
   */
  async listEmailsBefore(access: Access, newestId: string): Promise<ResendEmail[] | undefined> {
    const doc = await readDoc(access, `/emails?limit=${PAGE}&before=${encodeURIComponent(newestId)}`, "Resend API error");
    return doc.has_more === true ? undefined : answers.list(doc, "data").map(toEmail);
  },
  listDomains: (access: Access) => list(access, "/domains", "Resend domains error", toDomain),
  listApiKeys: (access: Access) => list(access, "/api-keys", "Resend API keys error", toNamed),
  /**
   * Every segment, page after page while `has_more` says more follow (up to the list cap).
   * Segments replaced audiences; an account the new path does not know answers the old one,
   * which hands over every audience at once.
   */
  listAudiences(access: Access): Promise<Listing<ResendAudience>> {
    const send = (a: Access, path: string) => fetchWithFallback((p) => get(a, p), path, "/audiences");
    return collectPages<ResendAudience, string>(async (after) => {
      const path = `/segments?limit=${PAGE}${after === undefined ? "" : `&after=${encodeURIComponent(after)}`}`;
      const doc = await readDoc(access, path, "Resend audiences error", send);
      const items = answers.list(doc, "data").map(toNamed);
      const last = items[items.length - 1];
      return { items, next: doc.has_more === true && last !== undefined ? last.id : undefined };
    });
  },
};
