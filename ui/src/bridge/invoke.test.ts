import { describe, expect, it } from "vitest";
import { errorText } from "./invoke";

describe("errorText", () => {
  it.each([
    ["plain text", "Command x not found", "Command x not found"],
    ["Error object", new Error("Request cancelled"), "Request cancelled"],
    ["other value", { code: 1 }, '{"code":1}'],
  ])("turns a %s into one text", (_label, input, expected) => {
    expect(errorText(input)).toBe(expected);
  });
});
