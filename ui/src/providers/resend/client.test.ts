import { beforeEach, describe, expect, it, vi } from "vitest";
import { startOfLocalDay } from "../../core/localDay";
import { ResendClient as R } from "./client";
import { fakeResponse } from "../testing/fakeResponse";
import { recorder } from "../testing/recordingTransport";
import emailsPage from "../testing/samples/resend/emails-list-page.json";
import emails from "../testing/samples/resend/emails-list.json";
import restricted from "../testing/samples/resend/error-401-restricted.json";
import missingKey from "../testing/samples/resend/error-401.json";
import segments from "../testing/samples/resend/segments-list.json";

vi.mock("../rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch }));

const BASE = __TORVANE_ORIGINS__.resend;
const HEADERS = { Authorization: "Bearer re_1", "Content-Type": "application/json" };
const paths = () => recorder.requests.map((r) => r.url.slice(BASE.length));

beforeEach(() => recorder.reset());

describe("ResendClient", () => {
  it.each([
    ["listEmails default", () => R.listEmails("re_1"), "/emails?limit=20", 401, "Resend API error: 401"],
    ["listEmails 50", () => R.listEmails("re_1", 50), "/emails?limit=50", 500, "Resend API error: 500"],
    ["listEmailsBefore", () => R.listEmailsBefore("re_1", "e 1"), "/emails?limit=100&before=e%201", 500, "Resend API error: 500"],
    ["listDomains", () => R.listDomains("re_1"), "/domains", 401, "Resend domains error: 401"],
    ["listApiKeys", () => R.listApiKeys("re_1"), "/api-keys", 403, "Resend API keys error: 403"],
    ["listAudiences", () => R.listAudiences("re_1"), "/segments?limit=100", 429, "Resend audiences error: 429"],
  ])("%s: request and error text", async (_name, call, path, status, message) => {
    await call().catch(() => undefined);
    expect(recorder.last).toEqual({ method: "GET", url: BASE + path, headers: HEADERS, body: undefined, signal: undefined });
    recorder.answer(status, missingKey);
    await expect(call()).rejects.toHaveProperty("message", message);
  });

  it("says that a sending-only key needs full access", async () => {
    recorder.answer(401, restricted);
    await expect(R.listDomains("re_1")).rejects.toThrow(/^Resend domains error: 401 \(.*full access\)$/);
  });

  it("returns the data list with only the fields the views read", async () => {
    recorder.answer(200, emails);
    const { items, more } = await R.listEmails("re_1");
    expect(items.map((e) => e.last_event)).toEqual(["delivered", "opened"]);
    expect(Object.keys(items[0]).sort()).toEqual(["created_at", "from", "id", "last_event", "subject", "to"]);
    expect(more).toBe(false);
  });

  it("reads audiences from segments, and from the older path where segments are unknown", async () => {
    recorder.answer(200, segments);
    expect((await R.listAudiences("re_1")).items.map((a) => a.name)).toEqual(["Newsletter", "Beta users"]);
    recorder.reset();
    recorder.route((r) => (new URL(r.url).pathname === "/segments" ? fakeResponse(404, { statusCode: 404, name: "not_found" }) : fakeResponse(200, segments)));
    expect((await R.listAudiences("re_1")).items).toHaveLength(2);
    expect(paths()).toEqual(["/segments?limit=100", "/audiences"]);
  });

  it("follows the segment pages while the provider says more follow", async () => {
    const segment = (id: string) => ({ ...segments.data[0], id });
    recorder.route((r) => {
      const after = new URL(r.url).searchParams.get("after");
      if (after === null) return fakeResponse(200, { object: "list", has_more: true, data: [segment("s1"), segment("s2")] });
      if (after === "s2") return fakeResponse(200, { object: "list", has_more: false, data: [segment("s3")] });
      return fakeResponse(200, { object: "list", has_more: false, data: [segment("never")] });
    });
    const { items, more } = await R.listAudiences("re_1");
    expect(items.map((a) => a.id)).toEqual(["s1", "s2", "s3"]);
    expect(more).toBe(false);
    expect(paths()).toEqual(["/segments?limit=100", "/segments?limit=100&after=s2"]);
  });

  it("pages on while the e-mails are of today, and stops at the first one of an earlier day", async () => {
    const now = Date.parse("2026-01-02T18:00:00Z");
    const midnight = startOfLocalDay(now);
    const email = (id: string, at: number) => ({ ...emailsPage.data[0], id, created_at: new Date(at).toISOString() });
    recorder.route((r) => {
      const after = new URL(r.url).searchParams.get("after");
      if (after === null) return fakeResponse(200, { has_more: true, data: [email("e1", midnight + 5000), email("e2", midnight + 4000)] });
      if (after === "e2") return fakeResponse(200, { has_more: true, data: [email("e3", midnight + 1000), email("e4", midnight - 1000)] });
      return fakeResponse(200, { has_more: false, data: [email("never", 0)] });
    });
    const shown: string[][] = [];
    const { items, more } = await R.listEmails("re_1", 20, now, (read) => shown.push(read.map((e) => e.id)));
    expect(items.map((e) => e.id)).toEqual(["e1", "e2", "e3", "e4"]);
    expect(more).toBe(true);
    expect(paths()).toEqual(["/emails?limit=20", "/emails?limit=100&after=e2"]);
    expect(shown).toEqual([["e1", "e2"]]);
  });

  it("reads the e-mails newer than the newest held, or says they are more than a page", async () => {
    const email = (id: string) => ({ ...emails.data[0], id });
    recorder.answer(200, { object: "list", has_more: false, data: [email("e2"), email("e1")] });
    expect((await R.listEmailsBefore("re_1", "e0"))?.map((e) => e.id)).toEqual(["e2", "e1"]);
    recorder.answer(200, { object: "list", has_more: true, data: [email("e2")] });
    expect(await R.listEmailsBefore("re_1", "e0")).toBeUndefined();
  });
});
