import { describe, expect, it } from "vitest";
import type { NotificationFields } from "../core/appStore";
import { fakeResponse } from "../providers/testing/fakeResponse";
import { createAlertBook } from "./alertBook";
import { connectivityListeners, INITIAL_FACTS, isOffline, nextFacts, useConnectivity, type ConnectivityEvent } from "./connectivity";
import { ProbeUnanswered, probeRequest } from "./probeTraffic";
import { FAILURE_FORGOTTEN_AFTER_MS, providerAlertKey, providerAlertListeners } from "./providerAlerts";
import { tokenAnswerListener, useTokenAttention } from "./tokenAttention";
import { mapOfProviders } from "../core/providers";

const origins = {
  vercel: "http://127.0.0.1:7001",
  render: "http://127.0.0.1:7002",
  resend: "http://127.0.0.1:7003",
  koyeb: "http://127.0.0.1:7004",
  github: "http://127.0.0.1:7005",
};

describe("offline", () => {
  const net = (online: boolean): ConnectivityEvent => ({ kind: "network", online });
  const answer: ConnectivityEvent = { kind: "answer" };
  const failure: ConnectivityEvent = { kind: "failure" };
  it.each<[string, ConnectivityEvent[], boolean]>([
    ["nothing known", [], false],
    ["the monitor alone says offline", [net(false)], false],
    ["requests fail but the monitor says online", [net(true), failure, failure], false],
    ["requests fail and the monitor has not spoken", [failure], false],
    ["the monitor says offline and requests fail", [net(false), failure], true],
    ["requests failed first, then the monitor says offline", [failure, net(false)], true],
    ["one provider still answers", [net(false), failure, answer], false],
    ["the monitor says online again", [net(false), failure, net(true)], false],
    ["an answer arrives, then failures resume", [net(false), failure, answer, failure], true],
  ])("%s", (_, events, offline) => {
    expect(isOffline(events.reduce(nextFacts, INITIAL_FACTS))).toBe(offline);
  });

  it("counts only requests to a provider", () => {
    useConnectivity.setState({ facts: INITIAL_FACTS, offline: false });
    const { answer: onAnswer, failure: onFailure } = connectivityListeners(origins);
    useConnectivity.getState().apply({ kind: "network", online: false });
    onFailure("http://127.0.0.1:9/health", "unreachable");
    expect(useConnectivity.getState().offline).toBe(false);
    onFailure(`${origins.render}/v1/services`, "unreachable");
    expect(useConnectivity.getState().offline).toBe(true);
    onAnswer(`${origins.koyeb}/v1/apps`, {}, fakeResponse(200));
    expect(useConnectivity.getState().offline).toBe(false);
  });
});

describe("provider alerts", () => {
  function watch(paused = false) {
    const book = createAlertBook();
    const notes: NotificationFields[] = [];
    const clock = { now: 0 };
    const listeners = providerAlertListeners({ origins, book, notify: (f) => notes.push(f), paused: () => paused, now: () => clock.now });
    return { book, notes, clock, ...listeners };
  }
  const url = `${origins.render}/v1/services`;

  it("raises after two failed requests, ignores client errors, recovers on a good answer", () => {
    const w = watch();
    w.answer(url, {}, fakeResponse(503));
    w.answer(url, {}, fakeResponse(404));
    expect(w.notes).toEqual([]);
    w.failure(url, "connection refused");
    expect(w.notes).toEqual([
      {
        service: "render",
        cause: "provider:render",
        severity: "error",
        title: "Render no responde",
        body: "Sus consultas fallan: sin respuesta.",
        target: "console:render",
      },
    ]);
    w.answer(url, {}, fakeResponse(500));
    expect(w.notes).toHaveLength(1);
    w.answer(url, {}, fakeResponse(200));
    // Same cause as the outage, so its toast is weighed against the outage's.
    expect(w.notes.at(-1)).toMatchObject({ severity: "success", title: "Render vuelve a estar operativo", cause: "provider:render" });
    expect(w.book.stateOf(providerAlertKey("render")).down).toBe(false);
  });

  it("keeps an alert raised while an endpoint keeps failing, whatever the others answer, and tells its recovery once", () => {
    const w = watch();
    const logs = `${origins.render}/v1/logs`;
    const steps: Array<[string, () => void]> = [
      ["logs fail", () => w.answer(`${logs}?page=1`, {}, fakeResponse(503))],
      ["the services answer", () => w.answer(url, {}, fakeResponse(200))],
      ["logs fail again", () => w.answer(`${logs}?page=2`, {}, fakeResponse(502))],
      ["the services answer", () => w.answer(url, {}, fakeResponse(200))],
      ["logs fail on", () => w.answer(logs, {}, fakeResponse(503))],
      ["the services answer", () => w.answer(url, {}, fakeResponse(200))],
      ["logs answer", () => w.answer(logs, {}, fakeResponse(200))],
      ["logs answer", () => w.answer(logs, {}, fakeResponse(200))],
    ];
    const told = steps.map(([, step]) => {
      const before = w.notes.length;
      step();
      return w.notes.slice(before).map((n) => n.title);
    });
    expect(told).toEqual([[], [], ["Render no responde"], [], [], [], ["Render vuelve a estar operativo"], []]);
  });

  it("lets an endpoint no longer asked for stop holding the alert up after a while", () => {
    const w = watch();
    const logs = `${origins.render}/v1/logs`;
    w.answer(logs, {}, fakeResponse(503));
    w.answer(logs, {}, fakeResponse(503));
    w.clock.now = FAILURE_FORGOTTEN_AFTER_MS - 1;
    w.answer(url, {}, fakeResponse(200));
    expect(w.book.stateOf(providerAlertKey("render")).down).toBe(true);
    w.clock.now = FAILURE_FORGOTTEN_AFTER_MS;
    w.answer(url, {}, fakeResponse(200));
    expect(w.notes.map((n) => n.title)).toEqual(["Render no responde", "Render vuelve a estar operativo"]);
  });

  it("says nothing of requests without an answer while offline, nor of other origins", () => {
    const w = watch(true);
    for (let i = 0; i < 3; i++) w.failure(url, "network unreachable");
    w.answer("http://127.0.0.1:9/x", {}, fakeResponse(500));
    w.answer("http://127.0.0.1:9/x", {}, fakeResponse(500));
    expect(w.notes).toEqual([]);
    expect(w.book.active()).toEqual([]);
  });

  it("lists the providers down in the book, the same list until a state changes", () => {
    const w = watch();
    let told = 0;
    w.book.subscribe(() => told++);
    w.answer(url, {}, fakeResponse(502));
    const before = w.book.active();
    w.answer(url, {}, fakeResponse(502));
    const raised = w.book.active();
    expect(raised).not.toBe(before);
    expect(raised.map((a) => a.key)).toEqual(["provider:render"]);
    const toldAtRaise = told;
    w.answer(url, {}, fakeResponse(502));
    expect(told).toBe(toldAtRaise);
    expect(w.book.active()).toBe(raised);
    w.book.snooze("provider:render", 60_000);
    expect(told).toBe(toldAtRaise + 1);
    expect(w.book.active()[0].state.snoozedUntil).toBe(60_000);
  });
});

describe("health probes on a provider's origin", () => {
  // The user's endpoint on the provider's origin answers 503 on every check, between the
  // provider's own good answers: nothing of it is the provider's health, its token or the network.
  const health = `${origins.render}/healthz`;
  const probe = () => probeRequest({ headers: { Authorization: "Bearer rnd_t" } });
  const api = `${origins.render}/v1/services`;
  const auth = { headers: { Authorization: "Bearer rnd_t" } };

  it.each<[string, (l: ReturnType<typeof listeners>) => void]>([
    ["answered 503", (l) => l.answer(health, probe(), fakeResponse(503))],
    ["refused with 401", (l) => l.answer(health, probe(), fakeResponse(401))],
    ["without an answer", (l) => l.failure(health, new ProbeUnanswered(health, "connection refused"))],
  ])("feed no provider watcher when %s", (_name, probed) => {
    const l = listeners();
    for (let i = 0; i < 8; i++) {
      probed(l);
      l.answer(api, auth, fakeResponse(200));
      probed(l);
    }
    expect(l.notes).toEqual([]);
    expect(l.book.active()).toEqual([]);
    expect(useTokenAttention.getState().attention.render).toBe(false);
    expect(useConnectivity.getState().facts.failingSinceAnswer).toBe(false);
  });

  it("while the provider's own failures still count", () => {
    const l = listeners();
    l.answer(api, auth, fakeResponse(503));
    l.answer(api, auth, fakeResponse(401));
    l.failure(api, "connection refused");
    expect(l.notes.map((n) => n.title)).toEqual(["Render: token needs attention", "Render no responde"]);
    expect(useConnectivity.getState().facts.failingSinceAnswer).toBe(true);
  });

  function listeners() {
    useConnectivity.setState({ facts: INITIAL_FACTS, offline: false });
    useTokenAttention.setState({ attention: mapOfProviders(false) });
    const book = createAlertBook();
    const notes: NotificationFields[] = [];
    const provider = providerAlertListeners({ origins, book, notify: (f) => notes.push(f), paused: () => false, now: () => 0 });
    const connectivity = connectivityListeners(origins);
    const tokens = tokenAnswerListener({ origins, tokens: () => ({ ...mapOfProviders(""), render: "rnd_t" }), notify: (f) => notes.push(f) });
    return {
      book,
      notes,
      answer: (...args: Parameters<typeof provider.answer>) => {
        connectivity.answer(...args);
        provider.answer(...args);
        tokens(...args);
      },
      failure: (url: string, error: unknown) => {
        connectivity.failure(url, error);
        provider.failure(url, error);
      },
    };
  }
});
