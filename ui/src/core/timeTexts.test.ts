import { describe, expect, it } from "vitest";
import { buildDuration, clip, compactAge, dateFormatter, momentText, relativeTimeEn, relativeTimeEs } from "./timeTexts";

const NOW = Date.UTC(2024, 5, 1, 12, 0, 0);
const ago = (seconds: number) => NOW - seconds * 1000;

describe("relative ages", () => {
  // Each threshold sits between its last "smaller" second and its first "larger" one.
  it.each([
    [0, "hace un momento", "just now", "<1m"],
    [59.9, "hace un momento", "just now", "<1m"],
    [60, "hace 1m", "1m ago", "1m"],
    [3599, "hace 59m", "59m ago", "59m"],
    [3600, "hace 1h", "1h ago", "1h"],
    [86399, "hace 23h", "23h ago", "23h"],
    [86400, "hace 1d", "1d ago", "1d"],
    [86400 * 45 + 7000, "hace 45d", "45d ago", "45d"],
    [-3600, "hace un momento", "just now", "<1m"],
  ])("%s s ago reads %s / %s / %s", (seconds, es, en, compact) => {
    expect(relativeTimeEs(ago(seconds), NOW)).toBe(es);
    expect(relativeTimeEn(ago(seconds), NOW)).toBe(en);
    expect(compactAge(ago(seconds), NOW)).toBe(compact);
  });

  it("reads ISO texts and Dates like epoch milliseconds", () => {
    const iso = new Date(ago(7200)).toISOString();
    expect(relativeTimeEs(iso, NOW)).toBe("hace 2h");
    expect(relativeTimeEn(new Date(ago(7200)), NOW)).toBe("2h ago");
  });

  it("shows a dash for an unreadable time instead of NaN", () => {
    expect(relativeTimeEs("not a date", NOW)).toBe("—");
    expect(compactAge("", NOW)).toBe("—");
  });
});

describe("buildDuration", () => {
  it.each([
    [null, 5000, "—"],
    [1000, undefined, "—"],
    [0, 5000, "—"],
    [1000, 0, "—"],
    [10_000, 5_000, "—"],
    [1000, 1000, "0s"],
    [1000, 1000 + 42_400, "42s"],
    [1000, 1000 + 59_600, "60s"],
    [1000, 1000 + 187_000, "3m 7s"],
    [1000, 1000 + 3_599_000, "59m 59s"],
    [1000, 1000 + 119_600, "2m 0s"],
    [1000, 1000 + 3_599_600, "1h 0m"],
    [1000, 1000 + 3_725_000, "1h 2m"],
    [1000, 1000 + 7_200_000, "2h 0m"],
    [1000, 1000 + 108_000_000, "30h 0m"],
    ["2024-06-01T10:00:00Z", "2024-06-01T10:00:30Z", "30s"],
  ] as const)("%s → %s reads %s", (start, end, text) => {
    expect(buildDuration(start, end)).toBe(text);
  });
});

describe("clip", () => {
  it.each([
    ["short", 20, "short"],
    ["exactly5", 8, "exactly5"],
    ["feature/long-branch-name", 7, "feature…"],
    ["ñandú😀xyz", 6, "ñandú😀…"],
    ["", 3, ""],
  ])("clip(%s, %i) = %s", (text, n, out) => {
    expect(clip(text, n)).toBe(out);
  });
});

describe("dateFormatter", () => {
  it.each([
    ["a local time of day", "es-ES", { hour: "2-digit", minute: "2-digit", second: "2-digit", hour12: false }, (d: Date) => d.toLocaleTimeString("es-ES", { hour: "2-digit", minute: "2-digit", second: "2-digit", hour12: false })],
    ["the user's date", undefined, undefined, (d: Date) => d.toLocaleDateString()],
    ["the user's time of day", undefined, { hour: "numeric", minute: "numeric", second: "numeric" }, (d: Date) => d.toLocaleTimeString()],
    ["the user's date and time", undefined, { year: "numeric", month: "numeric", day: "numeric", hour: "numeric", minute: "numeric", second: "numeric" }, (d: Date) => d.toLocaleString()],
  ] as const)("reads %s as the one-off form does, call after call", (_name, locale, options, oneOff) => {
    const format = dateFormatter(locale, options as Intl.DateTimeFormatOptions | undefined);
    for (const at of ["2024-05-01T07:05:09Z", "2024-12-31T23:59:59Z", "2025-02-28T00:00:00Z"]) {
      const date = new Date(at);
      expect(format(date)).toBe(oneOff(date));
    }
    expect(format(new Date("soon"))).toBe("—");
  });
});

describe("momentText", () => {
  // Local times: the day that counts is the user's.
  const now = new Date(2025, 0, 3, 9, 30).getTime();
  it.each([
    ["earlier today", new Date(2025, 0, 3, 0, 0, 5), "00:00:05"],
    ["later today (a clock ahead)", new Date(2025, 0, 3, 23, 59, 59), "23:59:59"],
    ["yesterday, just before midnight", new Date(2025, 0, 2, 23, 59), "2 ene, 23:59"],
    ["tomorrow", new Date(2025, 0, 4, 14, 5), "4 ene, 14:05"],
    ["another year", new Date(2024, 11, 31, 8, 0), "31 dic, 08:00"],
  ])("%s", (_case, time, text) => {
    expect(momentText(time, now)).toBe(text);
    expect(momentText(time.toISOString(), now)).toBe(text);
  });

  it("shows a dash for a time it cannot read", () => {
    expect(momentText("not a date", now)).toBe("—");
  });
});
