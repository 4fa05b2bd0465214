import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createAlertBook } from "./alertBook";
import { providerAlertListeners } from "./providerAlerts";
import { resetAppStore, unreadCount, useAppStore, type NotificationFields } from "../core/appStore";
import { fakeResponse } from "../providers/testing/fakeResponse";
import { watchNewNotifications } from "./notifier";

const MINUTE = 60_000;
const START = Date.parse("2025-03-01T10:00:00.000Z");

/** A toast as the user sees it: minutes since the start, title, and the body when it tells records apart. */
type Toast = [minute: number, title: string, body?: string];

function watchToasts() {
  const toasts: Toast[] = [];
  const stop = watchNewNotifications(useAppStore, {
    toast: (record) => {
      const minute = (Date.now() - START) / MINUTE;
      toasts.push(record.body === "" ? [minute, record.title] : [minute, record.title, record.body]);
    },
    desktop: () => {},
  });
  return { toasts, stop };
}

const renderDown: NotificationFields = {
  service: "render",
  cause: "provider:render",
  severity: "error",
  title: "Render no responde",
  body: "",
};
const renderUp: NotificationFields = { ...renderDown, severity: "success", title: "Render vuelve a estar operativo" };
const koyebDown: NotificationFields = { ...renderDown, service: "koyeb", cause: "provider:koyeb", title: "Koyeb no responde" };
// Without a key, as the topology makes them: the service and title tell the cause.
const nodeDown: NotificationFields = { service: "vercel", severity: "error", title: "api está caído", body: "" };
const nodeUp: NotificationFields = { service: "render", severity: "success", title: "api vuelve a estar operativo", body: "" };

type Step = [minute: number, what: NotificationFields | "read all"];

beforeEach(() => {
  vi.useFakeTimers({ now: START });
  resetAppStore();
});
afterEach(() => vi.useRealTimers());

describe("toasts of one cause", () => {
  it.each<[string, Step[], Toast[]]>([
    [
      "a cause failing again and again: one toast per window",
      [[0, renderDown], [1, renderDown], [9.9, renderDown], [10, renderDown], [15, renderDown], [21, renderDown]],
      [[0, "Render no responde"], [10, "Render no responde"], [21, "Render no responde"]],
    ],
    [
      "flapping within the window: the outage and its recovery, no second outage",
      [[0, renderDown], [1, renderUp], [2, renderDown], [3, renderUp], [4, renderDown], [5, renderUp]],
      [[0, "Render no responde"], [1, "Render vuelve a estar operativo"]],
    ],
    [
      "flapping that ends down: the newest held outage is shown when the window ends, then its recovery",
      [[0, renderDown], [1, renderUp], [2, { ...renderDown, body: "a" }], [3, { ...renderDown, body: "b" }], [12, renderUp]],
      [[0, "Render no responde"], [1, "Render vuelve a estar operativo"], [10, "Render no responde", "b"], [12, "Render vuelve a estar operativo"]],
    ],
    [
      "a held outage the user read in the alerts view is not shown again",
      [[0, renderDown], [1, renderUp], [2, renderDown], [5, "read all"]],
      [[0, "Render no responde"], [1, "Render vuelve a estar operativo"]],
    ],
    [
      "a recovery without a shown outage, and its repeats",
      [[0, nodeUp], [3, nodeUp], [11, nodeUp]],
      [[0, "api vuelve a estar operativo"], [11, "api vuelve a estar operativo"]],
    ],
    [
      "after a quiet window the cause starts afresh",
      [[0, renderDown], [1, renderUp], [30, renderDown], [30.5, renderUp]],
      [[0, "Render no responde"], [1, "Render vuelve a estar operativo"], [30, "Render no responde"], [30.5, "Render vuelve a estar operativo"]],
    ],
    [
      "causes do not hold each other back",
      [[0, renderDown], [1, koyebDown], [2, renderDown], [3, koyebDown]],
      [[0, "Render no responde"], [1, "Koyeb no responde"]],
    ],
    [
      "records without a key: one cause per service and title",
      [[0, nodeDown], [1, { ...nodeDown, service: "koyeb" }], [2, { ...nodeDown, title: "db está caído" }], [3, nodeDown], [4, nodeUp], [5, nodeDown]],
      [[0, "api está caído"], [1, "api está caído"], [2, "db está caído"], [4, "api vuelve a estar operativo"]],
    ],
    [
      "a quiet repeat neither shows nor opens the window",
      [[0, { ...renderDown, quiet: true }], [1, renderDown]],
      [[1, "Render no responde"]],
    ],
  ])("%s", (_, steps, expected) => {
    const { toasts, stop } = watchToasts();
    for (const [minute, what] of steps) {
      vi.advanceTimersByTime(START + minute * MINUTE - Date.now());
      if (what === "read all") useAppStore.getState().markAllRead();
      else useAppStore.getState().addNotification(what);
    }
    vi.advanceTimersByTime(60 * MINUTE);
    expect(toasts).toEqual(expected);
    // The history keeps every record, whatever the toasts showed.
    expect(useAppStore.getState().notifications).toHaveLength(steps.filter(([, what]) => what !== "read all").length);
    stop();
  });

  it("drops what it holds when it stops watching", () => {
    const { toasts, stop } = watchToasts();
    for (const record of [renderDown, renderUp, renderDown]) useAppStore.getState().addNotification(record);
    stop();
    vi.advanceTimersByTime(60 * MINUTE);
    expect(toasts.map(([, title]) => title)).toEqual(["Render no responde", "Render vuelve a estar operativo"]);
  });
});

describe("where a record goes", () => {
  const imported: NotificationFields = { service: "external", severity: "success", title: "Workflow importado", body: "Tienda", windowOnly: true };
  type Outlet = "toast" | "desktop";
  it.each<[string, NotificationFields[], [Outlet, string][]]>([
    ["an alert: a toast and the desktop", [renderDown], [["toast", "Render no responde"], ["desktop", "Render no responde"]]],
    ["a quiet record: neither", [{ ...renderDown, quiet: true }], []],
    ["an answer to the user: a toast alone", [imported], [["toast", "Workflow importado"]]],
    ["the same answer twice: a toast each time, where an alert would wait", [imported, imported], [["toast", "Workflow importado"], ["toast", "Workflow importado"]]],
    [
      "an answer keeps no alert back, nor is it kept back by one",
      [nodeDown, { ...imported, title: "api está caído", service: "vercel" }, nodeDown],
      [["toast", "api está caído"], ["desktop", "api está caído"], ["toast", "api está caído"]],
    ],
  ])("%s", (_, records, expected) => {
    const seen: [Outlet, string][] = [];
    const stop = watchNewNotifications(useAppStore, {
      toast: (record) => seen.push(["toast", record.title]),
      desktop: (record) => seen.push(["desktop", record.title]),
    });
    for (const record of records) useAppStore.getState().addNotification(record);
    expect(seen).toEqual(expected);
    stop();
  });

  it("shows a record made before anyone watched, such as one raised while the modules load", () => {
    useAppStore.getState().addNotification(imported);
    const seen: string[] = [];
    const stop = watchNewNotifications(useAppStore, { toast: (record) => seen.push(record.title), desktop: () => {} });
    expect(seen).toEqual(["Workflow importado"]);
    stop();
  });
});

describe("a flapping source for 35 minutes", () => {
  it("a provider failing twice and answering once, polled every 30 s: 8 toasts, all 46 records kept", () => {
    const origins = __TORVANE_ORIGINS__;
    const { toasts, stop } = watchToasts();
    const provider = providerAlertListeners({
      origins,
      book: createAlertBook(),
      notify: (fields) => useAppStore.getState().addNotification(fields),
      paused: () => false,
    });
    for (let poll = 0; poll < 70; poll++) {
      provider.answer(`${origins.render}/v1/services`, {}, fakeResponse(poll % 3 === 2 ? 200 : 503));
      vi.advanceTimersByTime(MINUTE / 2);
    }
    vi.advanceTimersByTime(60 * MINUTE);
    expect(toasts.map(([minute]) => minute)).toEqual([0.5, 1, 11, 11.5, 21.5, 22, 32, 32.5]);
    const { notifications } = useAppStore.getState();
    expect(notifications).toHaveLength(46);
    expect(unreadCount(notifications)).toBe(46);
    stop();
  });
});
