import { beforeEach, describe, expect, it, vi } from "vitest";
import { ResendClient as R } from "./resendClient";
import { fakeResponse } from "./testing/fakeResponse";
import { recorder } from "./testing/recordingTransport";
import emails from "./testing/samples/resend/emails-list.json";

vi.mock("./rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("./testing/recordingTransport")).recorder.fetch }));

const BASE = __TORVANE_ORIGINS__.resend;
const HEADERS = { Authorization: "Bearer re_1", "Content-Type": "application/json" };

beforeEach(() => recorder.reset());

describe("ResendClient", () => {
  it.each([
    ["listEmails default", () => R.listEmails("re_1"), "/emails?limit=20", 401, "Resend API error: 401"],
    ["listEmails 50", () => R.listEmails("re_1", 50), "/emails?limit=50", 500, "Resend API error: 500"],
    ["listDomains", () => R.listDomains("re_1"), "/domains", 401, "Resend domains error: 401"],
    ["listApiKeys", () => R.listApiKeys("re_1"), "/api-keys", 403, "Resend API keys error: 403"],
    ["listAudiences", () => R.listAudiences("re_1"), "/audiences", 429, "Resend audiences error: 429"],
  ])("%s: request and error text", async (_name, call, path, status, message) => {
    await call();
    expect(recorder.last).toEqual({ method: "GET", url: BASE + path, headers: HEADERS, body: undefined, signal: undefined });
    const response = fakeResponse(status, "{}");
    const text = vi.spyOn(response, "text");
    const json = vi.spyOn(response, "json");
    recorder.answerWith(response);
    await expect(call()).rejects.toThrow(new Error(message));
    expect(text).not.toHaveBeenCalled();
    expect(json).not.toHaveBeenCalled();
  });

  it("returns the data list, or an empty list without one", async () => {
    recorder.answer(200, emails);
    expect((await R.listEmails("re_1")).map((e) => e.last_event)).toEqual(["delivered", "opened"]);
    recorder.answer(200, { object: "list" });
    expect(await R.listAudiences("re_1")).toEqual([]);
  });
});
