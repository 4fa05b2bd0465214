import { describe, expect, it } from "vitest";
import { createAlertBook } from "./alertBook";
import { DEFAULT_ALERT_POLICY, type AlertNotice } from "./alertState";

const MIN = 60_000;

/** A check sequence: "ok"/"fail" at a minute, or "snooze N" for N minutes from that minute. */
type Check = [minute: number, what: "ok" | "fail" | `snooze ${number}`];

function run(checks: readonly Check[], policy = DEFAULT_ALERT_POLICY): Array<[number, AlertNotice]> {
  const book = createAlertBook(policy);
  const notices: Array<[number, AlertNotice]> = [];
  for (const [minute, what] of checks) {
    if (what.startsWith("snooze")) {
      book.snooze("n", (minute + Number(what.split(" ")[1])) * MIN);
      continue;
    }
    const notice = book.check("n", what === "ok", minute * MIN);
    if (notice) notices.push([minute, notice]);
  }
  return notices;
}

const failsEveryMinute = (from: number, to: number): Check[] =>
  Array.from({ length: to - from + 1 }, (_, i) => [from + i, "fail"] as Check);

describe("alert state", () => {
  it.each<[string, Check[], Array<[number, AlertNotice]>]>([
    ["one failure is no alert, and its recovery no notice", [[0, "fail"], [1, "ok"]], []],
    ["two failures raise, one good check recovers", [[0, "fail"], [1, "fail"], [2, "fail"], [3, "ok"], [4, "ok"]], [[1, "raise"], [3, "recover"]]],
    [
      "flapping never reaches two failures in a row",
      [[0, "fail"], [1, "ok"], [2, "fail"], [3, "ok"], [4, "fail"], [5, "ok"]],
      [],
    ],
    [
      "a second episode raises again",
      [[0, "fail"], [1, "fail"], [2, "ok"], [3, "fail"], [4, "fail"]],
      [[1, "raise"], [2, "recover"], [4, "raise"]],
    ],
    [
      "reminders every 30 minutes, at most 5, then silence until recovery",
      [...failsEveryMinute(0, 240), [241, "ok"]],
      [[1, "raise"], [31, "remind"], [61, "remind"], [91, "remind"], [121, "remind"], [151, "remind"], [241, "recover"]],
    ],
    [
      "a snooze hides the raise and its recovery while it lasts",
      [[0, "snooze 15"], [1, "fail"], [2, "fail"], [3, "ok"]],
      [],
    ],
    [
      "an alert still down when the snooze expires is announced then",
      [[0, "snooze 15"], ...failsEveryMinute(1, 16)],
      [[15, "raise"]],
    ],
    [
      "a snooze after the raise holds the reminders; they resume once it expires",
      [[0, "fail"], [1, "fail"], [2, "snooze 60"], ...failsEveryMinute(3, 70), [71, "ok"]],
      [[1, "raise"], [62, "remind"], [71, "recover"]],
    ],
  ])("%s", (_name, checks, expected) => expect(run(checks)).toEqual(expected));

  it("follows a policy that asks for more checks", () => {
    const policy = { ...DEFAULT_ALERT_POLICY, raiseAfter: 3, recoverAfter: 2 };
    const checks: Check[] = [[0, "fail"], [1, "fail"], [2, "fail"], [3, "ok"], [4, "fail"], [5, "ok"], [6, "ok"]];
    expect(run(checks, policy)).toEqual([[2, "raise"], [6, "recover"]]);
  });

  it("keeps things apart by key", () => {
    const book = createAlertBook();
    book.check("a", false, 0);
    expect(book.check("b", false, 0)).toBeNull();
    expect(book.check("a", false, MIN)).toBe("raise");
  });
});
