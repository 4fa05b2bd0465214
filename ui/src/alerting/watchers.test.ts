import { describe, expect, it } from "vitest";
import type { NotificationFields } from "../core/appStore";
import { fakeResponse } from "../providers/testing/fakeResponse";
import { createAlertBook } from "./alertBook";
import { connectivityListeners, INITIAL_FACTS, isOffline, nextFacts, useConnectivity, type ConnectivityEvent } from "./connectivity";
import { providerAlertKey, providerAlertListeners } from "./providerAlerts";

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
      { service: "render", severity: "error", title: "Render no responde", body: "Sus consultas fallan: sin respuesta.", target: "console:render" },
    ]);
    w.answer(url, {}, fakeResponse(500));
    expect(w.notes).toHaveLength(1);
    w.answer(url, {}, fakeResponse(200));
    expect(w.notes.at(-1)).toMatchObject({ severity: "success", title: "Render vuelve a estar operativo" });
    expect(w.book.stateOf(providerAlertKey("render")).down).toBe(false);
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
