// Resend: sent e-mails (some bounced or complained) over several pages, domains, API keys,
// segments (and the older audiences path beside them).
import { DAY, HOUR, MINUTE, json, route, uuid } from "../http.mjs";

// Every documented last event: mostly delivered mail, some that was not delivered (bounced,
// failed, suppressed), some late or not sent yet.
const EVENTS = ["delivered", "delivered", "opened", "clicked", "delivered", "bounced", "sent", "delivered", "complained", "opened", "failed", "delivery_delayed", "delivered", "suppressed", "queued", "canceled", "scheduled", "opened"];
const SUBJECTS = ["Your receipt", "Welcome to Acme", "Reset your password", "Weekly digest", "Your order has shipped", "Invoice available"];

/** Resend writes times with microseconds and a +00:00 offset. */
const resendTime = (ms) => new Date(ms).toISOString().replace("Z", "000+00:00");

/**
 * The i-th newest e-mail, sent at `at`. Copies and replies are lists, as the description has them
 * (empty where there are none); only a scheduled e-mail has a time it is to go out at.
 */
function email(i, at) {
  const last_event = EVENTS[i % EVENTS.length];
  return {
    id: uuid(i + 1),
    to: [`customer${i + 1}@example.com`],
    from: "Acme <hello@mail.acme.dev>",
    created_at: resendTime(at),
    subject: i === 7 ? "" : SUBJECTS[i % SUBJECTS.length],
    bcc: [],
    cc: i % 4 === 1 ? ["billing@acme.dev"] : [],
    reply_to: i % 4 === 1 ? ["support@acme.dev"] : [],
    last_event,
    scheduled_at: last_event === "scheduled" ? resendTime(at + DAY) : null,
  };
}

/**
 * `count` e-mails all sent since local midnight, newest first: a busy day, which the app reads
 * page after page.
 */
function busyDay(state, count, now) {
  const midnight = new Date(now).setHours(0, 0, 0, 0);
  const step = Math.min(MINUTE, (now - midnight) / (count + 1));
  return { ...state, emails: Array.from({ length: count }, (_, i) => email(i, now - (i + 1) * step)) };
}

export function createResend({ now }) {
  const emails = Array.from({ length: 160 }, (_, i) => email(i, now - i * 9 * MINUTE - 3 * MINUTE));
  const domains = [
    { id: "d91cd9bd-1176-453e-8fc1-35364d380206", name: "mail.acme.dev", status: "verified", created_at: resendTime(now - 120 * DAY), region: "eu-west-1", capabilities: { sending: "enabled", receiving: "disabled" } },
    { id: "ac7503ac-e027-4aea-94b3-b0acd46f65f9", name: "news.acme.dev", status: "pending", created_at: resendTime(now - 2 * DAY), region: "us-east-1", capabilities: { sending: "enabled", receiving: "disabled" } },
    { id: "0c5c4c0e-4c1a-4d6f-9b6b-1d6f5a7e2b11", name: "acme.io", status: "not_started", created_at: resendTime(now - 5 * HOUR), region: "us-east-1", capabilities: { sending: "disabled", receiving: "disabled" } },
  ];
  const apiKeys = [
    { id: "91f3200a-df72-4654-b0cd-f202395f5354", name: "Production", created_at: resendTime(now - 200 * DAY), last_used_at: resendTime(now - 4 * MINUTE) },
    { id: "5f3e8b1c-7a2d-4c9e-8f6b-0d1a2b3c4d5e", name: "Desktop monitor (read)", created_at: resendTime(now - 3 * DAY), last_used_at: null },
  ];
  // Audiences are written with milliseconds and a Z, unlike the other lists.
  const audiences = [
    { id: "78261eea-8f8b-4381-83c6-79fa7120f1cf", name: "Registered Users", created_at: new Date(now - 90 * DAY).toISOString() },
    { id: "c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f", name: "Newsletter", created_at: new Date(now - 20 * DAY).toISOString() },
  ];
  return {
    state: { emails, domains, apiKeys, audiences },
    routes,
    emptied: () => ({ emails: [], domains: [], apiKeys: [], audiences: [] }),
    filled: busyDay,
    errorBody,
    limitAnswer,
    // Pages of 20 fit one sized answer; pages of 100 are streamed in 4 KiB writes.
    framing: { sizedUpTo: 8192, pieceBytes: 4096 },
  };
}

const errorBody = (status) => ({ statusCode: status, ...(ERRORS[status] ?? ERRORS[500]) });

/** Every limit answer says how long to wait in `retry-after`, beside the window's reset in seconds. */
function limitAnswer({ resetIn, retryAfter }) {
  const headers = { "ratelimit-policy": "2;w=1", "ratelimit-limit": "2", "ratelimit-remaining": "0", "ratelimit-reset": String(resetIn), "retry-after": String(retryAfter ?? resetIn) };
  return json(errorBody(429), 429, headers);
}

const ERRORS = {
  400: { message: "Invalid request", name: "validation_error" },
  401: { message: "Missing API key in the authorization header.", name: "missing_api_key" },
  404: { message: "Not found", name: "not_found" },
  429: { message: "Too many requests. You can only make 2 requests per second.", name: "rate_limit_exceeded" },
  500: { message: "Something went wrong", name: "application_error" },
};

const list = (data, extra = { has_more: false }) => json({ object: "list", ...extra, data });

/**
 * A page after the item named by `after`, or the one just before the item `before` names (the
 * newer ones, the list running from the newest); `limit` is 1 to 100, other values are refused.
 */
function page(items, query, fallback) {
  const given = query.get("limit");
  const limit = given === null ? fallback : Number(given);
  if (!Number.isInteger(limit) || limit < 1 || limit > 100) return json({ statusCode: 422, message: "The `limit` parameter must be between 1 and 100.", name: "validation_error" }, 422);
  const before = query.get("before");
  if (before !== null) {
    const end = Math.max(0, items.findIndex((item) => item.id === before));
    return list(items.slice(Math.max(0, end - limit), end), { has_more: end > limit });
  }
  const after = query.get("after");
  const start = after === null ? 0 : items.findIndex((item) => item.id === after) + 1;
  const data = items.slice(start, start + limit);
  return list(data, { has_more: start + data.length < items.length });
}

const routes = [
  route("GET", "/emails", ({ state, query }) => page(state.emails, query, 20)),
  route("GET", "/domains", ({ state }) => list(state.domains)),
  route("GET", "/api-keys", ({ state }) => list(state.apiKeys)),
  route("GET", "/segments", ({ state, query }) => (query.get("limit") === null ? list(state.audiences) : page(state.audiences, query, 20))),
  // Deprecated in favour of segments, still answered while it is announced for removal.
  route("GET", "/audiences", ({ state }) => list(state.audiences, {})),
];
