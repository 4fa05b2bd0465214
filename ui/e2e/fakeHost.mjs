// The host side of the fake bridge: keychain, HTTP proxy, probe and URL opener, held in node
// so a test can look at (and change) what the document asked for.
import { lookup } from "node:dns/promises";
import { readFileSync } from "node:fs";
import { connect } from "node:net";
import { contractFault, readContract } from "../scripts/bridgeContract.mjs";

/** The provider origins the document is built with; the fake host forwards these to the mocks. */
export const origins = JSON.parse(readFileSync(new URL("../../config/origins.json", import.meta.url), "utf8"));
const PROVIDERS = ["vercel", "render", "resend", "koyeb", "github"];
// The token commands reject with the host vault's JSON error object.
const NO_ENTRY = JSON.stringify({ kind: "no_entry", message: "No matching entry found in secure storage" });
/** The calls the real host takes; a call outside it is the document's fault, not the test's. */
const contract = readContract();

/** Where a provider URL goes in tests: the mock providers when running, else a fixture answer. */
function providerOf(url) {
  const origin = new URL(url).origin;
  return PROVIDERS.find((id) => origins[id] === origin) ?? null;
}

function fixtureAnswer(url) {
  // Empty collections in the shapes the clients unwrap; enough for views to render "empty".
  const body = providerOf(url) === "github" ? "[]" : "{}";
  return { status: 200, statusText: "OK", url, headers: [["content-type", "application/json"]], body, bodyEncoding: "utf8" };
}

function headerPairs(headers) {
  if (!headers) return [];
  return Array.isArray(headers) ? headers : Object.entries(headers);
}

function requestBody(args) {
  if (args.bodyBase64) return Buffer.from(args.bodyBase64, "base64");
  return args.body ?? undefined;
}

async function responseOf(response) {
  const bytes = Buffer.from(await response.arrayBuffer());
  const text = bytes.toString("utf8");
  const utf8 = Buffer.from(text, "utf8").equals(bytes);
  return {
    status: response.status,
    statusText: response.statusText,
    url: response.url,
    headers: [...response.headers.entries()],
    body: utf8 ? text : bytes.toString("base64"),
    bodyEncoding: utf8 ? "utf8" : "base64",
  };
}

function isLoopback(url) {
  const host = new URL(url).hostname;
  return host === "127.0.0.1" || host === "localhost" || host === "[::1]";
}

const ASSERTION_LIMIT = 64 * 1024;

/** The first 64 KiB of a body, and whether more followed; the rest is never read. */
async function bodyHead(response) {
  const reader = response.body?.getReader();
  const chunks = [];
  let size = 0;
  while (reader && size <= ASSERTION_LIMIT) {
    const { done, value } = await reader.read();
    if (done) return { head: Buffer.concat(chunks).toString("utf8"), more: false };
    chunks.push(value);
    size += value.length;
  }
  await reader?.cancel();
  return { head: Buffer.concat(chunks).subarray(0, ASSERTION_LIMIT).toString("utf8"), more: size > ASSERTION_LIMIT };
}

/** The host's verdict on a body: it answers only this, never the body. */
function judge(assert, { head, more }) {
  if (assert.kind === "contains") return head.includes(assert.text) ? "match" : more ? "too-large" : "no-match";
  if (more) return "too-large";
  let value;
  try {
    value = JSON.parse(head);
  } catch {
    return "not-json";
  }
  for (const step of assert.path.split(".")) value = value !== null && typeof value === "object" && Object.hasOwn(value, step) ? value[step] : undefined;
  return value === assert.equals ? "match" : "no-match";
}

// Tests never leave this machine: only loopback names resolve, and only loopback ports connect.
const LOOPBACK_NAMES = new Set(["localhost", "127.0.0.1", "::1"]);

function tcpCheck({ host, port, timeoutMs = 10_000 }) {
  if (!LOOPBACK_NAMES.has(host)) return Promise.resolve({ ok: false, latencyMs: 0, error: "unreachable" });
  const started = performance.now();
  return new Promise((resolve) => {
    const socket = connect({ host, port, timeout: timeoutMs });
    const end = (answer) => {
      socket.destroy();
      resolve({ latencyMs: Math.round(performance.now() - started), ...answer });
    };
    socket.once("connect", () => end({ ok: true }));
    socket.once("timeout", () => end({ ok: false, error: "timeout" }));
    socket.once("error", (error) => end({ ok: false, error: error.code === "ECONNREFUSED" ? "refused" : "unreachable" }));
  });
}

async function dnsCheck({ name, expect }) {
  const started = performance.now();
  const latency = () => Math.round(performance.now() - started);
  if (!LOOPBACK_NAMES.has(name)) return { ok: false, latencyMs: latency(), addresses: [], error: "not-found" };
  const addresses = (await lookup(name, { all: true })).map((entry) => entry.address);
  if (expect !== undefined && !addresses.includes(expect)) return { ok: false, latencyMs: latency(), addresses, error: "mismatch" };
  return { ok: true, latencyMs: latency(), addresses };
}

/**
 * @param {{ tokens?: Record<string,string>, mockOrigins?: Record<string,string> | null, mirrored?: Record<string,string> }} options
 */
export function createFakeHost({ tokens = {}, mockOrigins = null, mirrored = {} } = {}) {
  const keychain = new Map(Object.entries(tokens).filter(([, token]) => token !== ""));
  // The host's copy of the document's user data, as the mirror service keeps it.
  const mirror = new Map(Object.entries(mirrored));
  const history = { results: [], incidents: [], deploys: new Map() };
  const calls = [];
  /** Calls the real host would refuse for their shape, each with the host's text. */
  const contractFaults = [];
  const openedUrls = [];
  const inFlight = new Map();
  /** Desktop notifications the document sent. */
  const notifications = [];
  /** Channels the document asked to be told on: click ids, network state, downloads, tray menu and sleep. */
  const watchers = { clicks: [], network: [], downloads: [], tray: [], power: [] };
  const network = { online: true };
  /** Every tray state the document sent, oldest first. */
  const trayStates = [];
  const autostart = { enabled: false };
  let deliver = async () => {
    throw new Error("no page attached to the fake host");
  };

  const channelIdOf = (channel) => {
    if (typeof channel?.__channel__ !== "number") throw "invalid args `channel`: a channel is required";
    return channel.__channel__;
  };

  /** The mock providers' address for a provider URL, same path and query. */
  function toMock(url) {
    const provider = providerOf(url);
    const parsed = new URL(url);
    return new URL(parsed.pathname + parsed.search, mockOrigins[provider]).toString();
  }

  /** A provider's first account is its older single item, keyed by the provider alone. */
  const itemOf = (service, account) => (account === undefined || account === null || account === "default" ? service : `${service}\n${account}`);

  const commands = {
    get_token({ service, account }) {
      if (!keychain.has(itemOf(service, account))) throw NO_ENTRY;
      return keychain.get(itemOf(service, account));
    },
    set_token({ service, token, account }) {
      keychain.set(itemOf(service, account), token);
      return null;
    },
    delete_token({ service, account }) {
      if (!keychain.delete(itemOf(service, account))) throw NO_ENTRY;
      return null;
    },
    list_accounts({ service }) {
      const others = [...keychain.keys()].filter((key) => key.startsWith(`${service}\n`)).map((key) => key.slice(service.length + 1));
      return [...(keychain.has(service) ? ["default"] : []), ...others.sort()].map((account) => ({ account }));
    },
    async "http.fetch"(args) {
      if (!providerOf(args.url)) throw `url not allowed on the configured scope: ${args.url}`;
      if (!mockOrigins) return fixtureAnswer(args.url);
      const controller = new AbortController();
      if (args.id !== undefined) inFlight.set(args.id, controller);
      try {
        const response = await fetch(toMock(args.url), {
          method: args.method ?? "GET",
          headers: headerPairs(args.headers),
          body: requestBody(args),
          signal: controller.signal,
        });
        return { ...(await responseOf(response)), url: args.url };
      } catch (error) {
        throw controller.signal.aborted ? "Request canceled" : String(error?.cause?.message ?? error);
      } finally {
        inFlight.delete(args.id);
      }
    },
    "http.cancel"({ id }) {
      inFlight.get(id)?.abort();
      return null;
    },
    async "http.probe"({ id, url, timeoutMs = 5000, assert }) {
      // Tests never leave this machine: provider URLs go to the mocks, others only to loopback.
      const target = providerOf(url) && mockOrigins ? toMock(url) : url;
      if (!isLoopback(target)) throw "error sending request: network unreachable";
      const controller = new AbortController();
      if (id !== undefined) inFlight.set(id, controller);
      const started = performance.now();
      try {
        const response = await fetch(target, { signal: AbortSignal.any([controller.signal, AbortSignal.timeout(timeoutMs)]) });
        const latencyMs = Math.round(performance.now() - started);
        if (!assert) await response.body?.cancel();
        const verdict = assert ? { assertion: judge(assert, await bodyHead(response)) } : {};
        return { status: response.status, ok: response.ok, latencyMs, ...verdict };
      } catch (error) {
        throw controller.signal.aborted ? "Request canceled" : String(error?.cause?.message ?? error?.message ?? error);
      } finally {
        inFlight.delete(id);
      }
    },
    "net.tcp_check": tcpCheck,
    "net.dns_check": dnsCheck,
    "notification.notify"({ title, body, target }) {
      if (typeof title !== "string" || title === "") throw "invalid args `title` for command `notification.notify`";
      if (target !== undefined && Buffer.byteLength(String(target)) > 512) throw "invalid args `target` for command `notification.notify`: longer than 512 bytes";
      notifications.push({ title, body, target });
      return null;
    },
    "notification.watch_clicks"({ channel }) {
      watchers.clicks.push(channelIdOf(channel));
      return null;
    },
    "network.watch"({ channel }) {
      watchers.network.push(channelIdOf(channel));
      return { online: network.online };
    },
    "mirror.write"({ key, value }) {
      if (value === null) mirror.delete(key);
      else mirror.set(key, value);
      return null;
    },
    "mirror.read"() {
      return { entries: Object.fromEntries(mirror) };
    },
    // The history, in memory: enough for the views that read it, not its buckets.
    "history.append"({ results }) {
      history.results.push(...results);
      return null;
    },
    "history.import"() {
      return null;
    },
    "history.series"() {
      return { buckets: [] };
    },
    "history.uptime"({ workflow, node, spans }) {
      const lengths = { "24h": 1, "7d": 7, "30d": 30, "90d": 90, "365d": 365 };
      return {
        spans: spans.map((span) => {
          const since = Date.now() - lengths[span] * 86_400_000;
          const mine = history.results.filter((r) => r.workflow === workflow && r.node === node && r.at > since && !r.unknown);
          const failures = mine.filter((r) => !r.ok).length;
          return { span, count: mine.length, failures, uptime: mine.length ? (100 * (mine.length - failures)) / mine.length : null, p50: null, p95: null };
        }),
      };
    },
    "history.incidents"() {
      return { incidents: [...history.incidents].reverse() };
    },
    "history.incident_open"({ root, affected, cause, at }) {
      const open = history.incidents.find((incident) => incident.root === root && incident.ended === null);
      if (open) return { id: open.id };
      const id = history.incidents.length + 1;
      history.incidents.push({ id, started: at, ended: null, root, affected, cause, acknowledged: false, notes: [] });
      return { id };
    },
    "history.incident_close"({ incident: id, at }) {
      const incident = history.incidents.find((each) => each.id === id);
      if (!incident) throw `No existe el incidente ${id}`;
      incident.ended ??= at;
      return null;
    },
    "history.incident_ack"({ incident: id, acknowledged }) {
      const incident = history.incidents.find((each) => each.id === id);
      if (!incident) throw `No existe el incidente ${id}`;
      incident.acknowledged = acknowledged;
      return null;
    },
    "history.incident_note"({ incident: id, text, at }) {
      const incident = history.incidents.find((each) => each.id === id);
      if (!incident) throw `No existe el incidente ${id}`;
      incident.notes.push({ at, text });
      return null;
    },
    "history.record_deploys"({ outcomes }) {
      let added = 0;
      for (const outcome of outcomes) {
        const key = `${outcome.provider}/${outcome.account}/${outcome.id}`;
        if (!history.deploys.has(key)) added++;
        history.deploys.set(key, { ...outcome, firstSeen: history.deploys.get(key)?.firstSeen ?? Date.now() });
      }
      return { added, updated: outcomes.length - added };
    },
    "history.deploys"({ provider, account, project }) {
      const deploys = [...history.deploys.values()].filter(
        (d) => (provider === undefined || d.provider === provider) && (account === undefined || d.account === account) && (project === undefined || d.project === project),
      );
      return { deploys };
    },
    "history.export"({ kind }) {
      return { csv: `${kind}\n` };
    },
    "history.notice"() {
      return { message: null };
    },
    "tray.set_state"({ state, tooltip, alerts, muted }) {
      if (!["ok", "degraded", "down", "attention", "offline"].includes(state)) throw "invalid args `state` for command `tray.set_state`";
      if (typeof tooltip !== "string") throw "invalid args `tooltip` for command `tray.set_state`";
      if (!Array.isArray(alerts) || alerts.length > 5) throw "invalid args `alerts` for command `tray.set_state`";
      trayStates.push({ state, tooltip, alerts, muted: muted === true });
      return null;
    },
    "downloads.watch"({ channel }) {
      watchers.downloads.push(channelIdOf(channel));
      return null;
    },
    "tray.watch"({ channel }) {
      watchers.tray.push(channelIdOf(channel));
      return null;
    },
    "power.watch"({ channel }) {
      watchers.power.push(channelIdOf(channel));
      return { available: true };
    },
    "autostart.get"() {
      return { enabled: autostart.enabled };
    },
    "autostart.set"({ enabled }) {
      if (typeof enabled !== "boolean") throw "invalid args `enabled` for command `autostart.set`: expected a boolean";
      autostart.enabled = enabled;
      return { enabled };
    },
    "opener.open_url"({ url }) {
      if (!/^(https?:|mailto:|tel:)/.test(url)) throw `Not allowed to open url ${url}`;
      openedUrls.push(url);
      return null;
    },
  };

  async function handle(cmd, args) {
    calls.push({ cmd, args });
    const fault = contractFault(contract, cmd, args ?? {});
    if (fault) {
      contractFaults.push({ cmd, args, fault });
      console.error(`the document called the host outside the bridge contract: ${fault}`);
      return { ok: false, error: fault };
    }
    const command = Object.hasOwn(commands, cmd) ? commands[cmd] : null;
    if (!command) return { ok: false, error: `Command ${cmd} not found` };
    try {
      return { ok: true, value: (await command(args ?? {})) ?? null };
    } catch (error) {
      return { ok: false, error: typeof error === "string" ? error : String(error?.message ?? error) };
    }
  }

  /** As the user clicking a notification that carried `target`. */
  async function clickNotification(target) {
    for (const id of watchers.clicks) await deliver(id, { target });
  }

  /** As the desktop's network monitor reporting a change. */
  async function setOnline(online) {
    network.online = online;
    for (const id of watchers.network) await deliver(id, { online });
  }

  /** As the user picking a tray menu item: "check-now", "mute", "unmute", or "open" with a view. */
  async function pickTrayItem(action, view) {
    for (const id of watchers.tray) await deliver(id, view === undefined ? { action } : { action, view });
  }

  /** As the session going to sleep (true) or waking (false). */
  async function setSleeping(sleeping) {
    for (const id of watchers.power) await deliver(id, { sleeping });
  }

  return {
    handle,
    keychain,
    mirror,
    calls,
    contractFaults,
    openedUrls,
    commands,
    notifications,
    clickNotification,
    setOnline,
    trayStates,
    autostart,
    pickTrayItem,
    setSleeping,
    attach: (send) => void (deliver = send),
  };
}

/**
 * Runs in the page before the document, in place of the bridge script the host injects: a
 * frozen window.__TORVANE__ whose rejections are Errors carrying exactly the host's text.
 */
export function fakeHostPageScript({ seenOnboarding }) {
  if (seenOnboarding) localStorage.setItem("torvane-has-seen-onboarding", "true");
  const call = window.__torvaneFakeHostCall;
  const channels = new Map();
  let nextChannelId = 1;
  class Channel {
    #id = nextChannelId++;
    constructor(onmessage = () => {}) {
      channels.set(this.#id, onmessage);
    }
    toJSON() {
      return { __channel__: this.#id };
    }
  }
  window.__torvaneFakeDeliver = (id, message) => channels.get(id)?.(message);
  const host = {
    Channel,
    invoke(cmd, args = {}) {
      // As the real bridge does: channels travel as their ids.
      return call(cmd, JSON.parse(JSON.stringify(args ?? {}))).then((answer) => {
        if (answer.ok) return answer.value;
        throw new Error(answer.error);
      });
    },
  };
  Object.defineProperty(window, "__TORVANE__", { value: Object.freeze(host) });
}
