import { afterEach, describe, expect, it } from "vitest";
import { isToday, startOfLocalDay } from "./localDay";

// Built from local parts, so the cases hold in whatever zone the tests run in.
const at = (month: number, day: number, hours: number, minutes = 0) => new Date(2025, month - 1, day, hours, minutes).getTime();

describe("today", () => {
  const NOW = at(5, 14, 0, 30);

  it.each([
    ["local midnight itself", at(5, 14, 0), true],
    ["the last moment of yesterday", at(5, 14, 0) - 1, false],
    ["yesterday at 23:50, though within 24 hours", at(5, 13, 23, 50), false],
    ["later today, from a clock ahead of ours", at(5, 14, 23, 59), true],
    ["the next midnight", at(5, 15, 0), false],
    ["an unreadable time", Number.NaN, false],
  ])("%s: %s", (_name, time, today) => {
    expect(isToday(time, NOW)).toBe(today);
  });

  it("starts at local midnight", () => {
    expect(startOfLocalDay(at(5, 14, 18, 45) + 123)).toBe(at(5, 14, 0));
  });
});

describe("today on a day the clocks change", () => {
  const zone = process.env.TZ;
  afterEach(() => {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });

  it("ends at the next midnight of the calendar, not 24 hours on", () => {
    process.env.TZ = "Europe/Madrid";
    // 30 March 2025 has 23 hours there: 24 hours after its midnight is already 1:00 the next day.
    const noon = at(3, 30, 12);
    expect(at(3, 31, 0, 30) - startOfLocalDay(noon)).toBeLessThan(24 * 3_600_000);
    expect(isToday(at(3, 30, 23, 30), noon)).toBe(true);
    expect(isToday(at(3, 31, 0, 30), noon)).toBe(false);
  });
});
