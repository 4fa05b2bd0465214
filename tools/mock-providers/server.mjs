#!/usr/bin/env node
// Local stand-in for the five provider APIs (tests and `make demo`). Each provider listens on its
// own loopback port, answers the paths the clients call with the providers' documented shapes,
// keeps writes in memory, and takes scenario switches on /__mock/* (see README.md).
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { SIZED, frame, json, match } from "./http.mjs";
import { createGithub } from "./providers/github.mjs";
import { createKoyeb } from "./providers/koyeb.mjs";
import { createRender } from "./providers/render.mjs";
import { createResend } from "./providers/resend.mjs";
import { createVercel } from "./providers/vercel.mjs";
import { NORMAL, parseScenario, scenarioAnswer, takeScenario } from "./scenarios.mjs";

export const PROVIDERS = ["vercel", "render", "resend", "koyeb", "github"];
const FACTORIES = { vercel: createVercel, render: createRender, resend: createResend, koyeb: createKoyeb, github: createGithub };

/**
 * The tokens of the providers' second accounts (a Vercel team, another Render workspace): each
 * reads data of its own; every other token reads the account the mock always had.
 */
export const SECOND_ACCOUNT_TOKENS = { vercel: "vcp_mock_team", render: "rnd_mock_initech" };

/** Health answers for topology probes by endpoint name; names not listed answer 200 quickly. */
const HEALTH_PRESETS = {
  storefront: { status: 200, latencyMs: 45 },
  "checkout-api": { status: 503, latencyMs: 320 },
  "marketing-site": { status: 200, latencyMs: 120 },
};
const HEALTH_DEFAULT = { status: 200, latencyMs: 60 };
const MAX_FILL = 10_000;
/** Idle connections stay open a minute, so a client polling more often than that reuses one. */
const KEEP_ALIVE_MS = 60_000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** A weak tag of a body, as a provider that documents ETags sends on its reads. */
const etagOf = (body) => `W/"${createHash("sha1").update(body).digest("hex")}"`;

/**
 * A provider's read answered as conditional: its tag added, and a 304 with no body (its tag and
 * limit headers only) when the request names that tag in If-None-Match.
 */
function conditional(answer, ifNoneMatch) {
  if (answer.status !== 200 || typeof answer.body !== "string") return answer;
  const etag = etagOf(answer.body);
  const tagged = { ...answer, headers: { ...answer.headers, etag } };
  const asked = (ifNoneMatch ?? "").split(",").map((tag) => tag.trim());
  if (!asked.includes(etag) && !asked.includes("*")) return tagged;
  const kept = Object.fromEntries(Object.entries(answer.headers).filter(([name]) => name.startsWith("x-ratelimit")));
  return { status: 304, body: "", headers: { ...kept, etag } };
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on("data", (chunk) => chunks.push(chunk));
    req.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    req.on("error", reject);
  });
}

function parseJson(text) {
  if (text.trim() === "") return { value: null };
  try {
    return { value: JSON.parse(text) };
  } catch {
    return { error: "body is not JSON" };
  }
}

/** Writes an answer as `framing` frames it; without a length Node sends the pieces chunked, one chunk each. */
function send(res, answer, framing = SIZED) {
  const { status, headers, writes } = frame(answer, framing);
  res.writeHead(status, headers);
  for (const piece of writes) res.write(piece);
  res.end();
}

/** The same answer, after which the server closes the connection. */
const closing = (answer) => ({ ...answer, headers: { ...answer.headers, connection: "close" } });

/** The most requests a port's log keeps. */
const LOG_CAP = 10_000;

/** The in-memory provider behind one port: its data, its routes and its current scenario. */
function providerMock(factory, context, secondToken) {
  const fresh = (account) => factory({ now: Date.now(), ...context, ...(account ? { account } : {}) });
  let provider = fresh();
  let second = secondToken ? fresh("second") : null;
  const accountOf = (token) => (second && token === secondToken ? second : provider);
  let scenario = NORMAL;
  /** The provider requests answered since the start or the last `/__mock/requests` reset. */
  const counted = { requests: 0, notModified: 0 };
  /** The method and target (path and query) of each of those requests, oldest first; the newest kept. */
  const log = [];
  return {
    counted,
    log,
    note(method, url) {
      if (log.length === LOG_CAP) log.shift();
      log.push(`${method} ${url.pathname}${url.search}`);
    },
    reset() {
      provider = fresh();
      second = secondToken ? fresh("second") : null;
      scenario = NORMAL;
    },
    /** Replaces the provider's long list with `count` items; false where it has none. */
    fill(count) {
      if (!provider.filled) return false;
      provider.state = provider.filled(provider.state, count, Date.now());
      return true;
    },
    unauthorized: () => json(provider.errorBody(provider.authStatus ?? 401), provider.authStatus ?? 401),
    get framing() {
      return provider.framing;
    },
    get scenario() {
      return scenario;
    },
    set scenario(next) {
      scenario = next;
    },
    async answer(method, url, body, ifNoneMatch, token) {
      const account = accountOf(token);
      const taken = takeScenario(scenario);
      scenario = taken.next;
      const replaced = scenarioAnswer(taken.now, provider);
      if (replaced) return replaced;
      if (taken.now.name === "slow") await sleep(taken.now.delayMs);
      const found = match(provider.routes, method, url.pathname);
      if (!found) return json(provider.errorBody(404), 404);
      const state = taken.now.name === "empty" ? account.emptied(account.state) : account.state;
      const handled = found.handler({ state, params: found.params, query: url.searchParams, body, now: Date.now() });
      const answer = provider.etags && method === "GET" ? conditional(handled, ifNoneMatch) : handled;
      return taken.now.name === "connection-close" ? closing(answer) : answer;
    },
  };
}

async function control(mock, health, method, url, body) {
  if (url.pathname === "/__mock/scenario" && method === "GET") return json({ scenario: mock.scenario.name, remaining: mock.scenario.remaining });
  if (url.pathname === "/__mock/scenario" && method === "POST") {
    const parsed = parseScenario(body);
    if (parsed.error) return json({ error: parsed.error }, 400);
    mock.scenario = parsed.scenario;
    return json({ scenario: parsed.scenario.name });
  }
  if (url.pathname === "/__mock/requests" && method === "GET") return json({ ...mock.counted });
  if (url.pathname === "/__mock/requests/log" && method === "GET") return json({ requests: [...mock.log] });
  if (url.pathname === "/__mock/requests" && method === "POST") {
    Object.assign(mock.counted, { requests: 0, notModified: 0 });
    mock.log.length = 0;
    return json({ ...mock.counted });
  }
  if (url.pathname === "/__mock/reset" && method === "POST") {
    mock.reset();
    return json({ reset: true });
  }
  if (url.pathname === "/__mock/fill" && method === "POST") {
    const count = body?.count;
    if (!Number.isInteger(count) || count < 0 || count > MAX_FILL) return json({ error: `count must be a whole number from 0 to ${MAX_FILL}` }, 400);
    return mock.fill(count) ? json({ count }) : json({ error: "this provider has no long list to fill" }, 400);
  }
  if (url.pathname === "/__mock/health" && method === "POST") {
    const status = Number(body?.status ?? 200);
    const latencyMs = Number(body?.latencyMs ?? HEALTH_DEFAULT.latencyMs);
    if (!body?.name || !(status >= 200 && status <= 599) || !(latencyMs >= 0)) return json({ error: "name, status 200-599 and latencyMs >= 0 expected" }, 400);
    health.set(body.name, { status, latencyMs });
    return json({ name: body.name, status, latencyMs });
  }
  return json({ error: `no control endpoint ${method} ${url.pathname}` }, 404);
}

async function healthAnswer(health, name) {
  const { status, latencyMs } = health.get(name) ?? HEALTH_DEFAULT;
  await sleep(latencyMs);
  return json({ name, status: status < 400 ? "ok" : "down" }, status);
}

function handler(mock, health) {
  return async (req, res) => {
    try {
      const url = new URL(req.url ?? "/", "http://mock.invalid");
      const parsed = parseJson(await readBody(req));
      const method = req.method ?? "GET";
      if (url.pathname.startsWith("/__health/")) return send(res, await healthAnswer(health, decodeURIComponent(url.pathname.slice(10))));
      if (parsed.error) return send(res, json({ error: parsed.error }, 400));
      if (url.pathname.startsWith("/__mock/")) return send(res, await control(mock, health, method, url, parsed.value));
      mock.counted.requests++;
      mock.note(method, url);
      if (!/^Bearer \S/.test(req.headers.authorization ?? "")) return send(res, mock.unauthorized(), mock.framing);
      const token = (req.headers.authorization ?? "").replace(/^Bearer /, "");
      const answer = await mock.answer(method, url, parsed.value, req.headers["if-none-match"], token);
      if (answer.status === 304) mock.counted.notModified++;
      send(res, answer, mock.framing);
    } catch (error) {
      send(res, json({ error: String(error) }, 500));
    }
  };
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server.address().port));
  });
}

/** The demo flavour's ports, so the demo build reaches the mocks without configuration. */
export function demoPorts() {
  const file = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "config", "origins.demo.json");
  const origins = JSON.parse(readFileSync(file, "utf8"));
  return Object.fromEntries(PROVIDERS.map((id) => [id, Number(new URL(origins[id]).port)]));
}

export const portsFromBase = (base) => Object.fromEntries(PROVIDERS.map((id, i) => [id, base + 1 + i]));

/**
 * Starts the five mock providers. `ports` maps each provider to a port; 0 picks a free one.
 * Resolves to their origins and a close function.
 */
export async function startMockProviders({ ports = demoPorts(), host = "127.0.0.1" } = {}) {
  const health = new Map(Object.entries(HEALTH_PRESETS));
  const servers = PROVIDERS.map((id) => ({ id, server: Object.assign(createServer(), { keepAliveTimeout: KEEP_ALIVE_MS }) }));
  const bound = {};
  try {
    for (const { id, server } of servers) bound[id] = await listen(server, ports[id], host);
  } catch (error) {
    await Promise.all(servers.map(({ server }) => new Promise((done) => (server.listening ? server.close(done) : done()))));
    throw error;
  }
  const origins = Object.fromEntries(PROVIDERS.map((id) => [id, `http://${host}:${bound[id]}`]));
  const healthUrl = (name) => `${origins.render}/__health/${encodeURIComponent(name)}`;
  for (const { id, server } of servers) server.on("request", handler(providerMock(FACTORIES[id], { healthUrl }, SECOND_ACCOUNT_TOKENS[id]), health));
  return {
    origins,
    healthUrl,
    close: () => Promise.all(servers.map(({ server }) => new Promise((done) => server.close(done)))),
  };
}

function portsFromCommandLine(argv, env) {
  const flag = argv.indexOf("--port-base");
  const base = flag >= 0 ? argv[flag + 1] : env.TORVANE_MOCK_PORT_BASE;
  if (base === undefined) return demoPorts();
  const n = Number(base);
  if (!Number.isInteger(n) || n < 1 || n > 65530) throw new Error(`--port-base must be a whole number from 1 to 65530, got ${base}`);
  return portsFromBase(n);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? "").href) {
  try {
    const mocks = await startMockProviders({ ports: portsFromCommandLine(process.argv, process.env) });
    for (const [id, origin] of Object.entries(mocks.origins)) console.log(`${id.padEnd(7)} ${origin}`);
    const stop = () => mocks.close().then(() => process.exit(0));
    process.on("SIGTERM", stop);
    process.on("SIGINT", stop);
  } catch (error) {
    console.error(`mock providers: ${error.message}`);
    process.exit(1);
  }
}
