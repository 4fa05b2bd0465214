import { beforeEach, describe, expect, it, vi } from "vitest";
import { KoyebClient as K } from "./client";
import { recorder } from "../testing/recordingTransport";
import { fakeResponse } from "../testing/fakeResponse";
import { failureOf } from "../failure";
import page from "../testing/samples/koyeb/logs-query.json";

vi.mock("../rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch }));

const BASE = `${__TORVANE_ORIGINS__.koyeb}/v1`;
const request = { serviceId: "svc-1", text: "", wanted: 500 };
const last = { data: [], pagination: { has_more: false } };

beforeEach(() => recorder.reset());

describe("Koyeb logs", () => {
  it("asks for the service's newest runtime lines, and the older window the answer names", async () => {
    recorder.route((r) => fakeResponse(200, r.url.includes("end=") ? last : page));
    await K.listLogs("k", { ...request, text: "gateway" });
    expect(recorder.requests.map((r) => r.url)).toEqual([
      `${BASE}/streams/logs/query?type=runtime&service_id=svc-1&order=desc&limit=100&text=gateway`,
      `${BASE}/streams/logs/query?type=runtime&service_id=svc-1&order=desc&limit=100&text=gateway&start=${encodeURIComponent(page.pagination.next_start)}&end=${encodeURIComponent(page.pagination.next_end)}`,
    ]);
  });

  it("tells a line's level from its stream", async () => {
    recorder.route((r) => fakeResponse(200, r.url.includes("end=") ? last : page));
    const { items, more } = await K.listLogs("k", request);
    expect(items.map(({ at, level, text }) => [at, level, text])).toEqual([
      ["2026-08-20T11:59:59Z", "error", "Error: payment gateway timed out"],
      ["2026-08-20T11:59:44Z", "info", "GET /orders 200 31ms"],
    ]);
    expect(new Set(items.map((l) => l.id)).size).toBe(2);
    expect(more).toBe(false);
  });

  it.each([
    ["the lines as a bare list", page.data],
    ["no data member", { pagination: { has_more: false } }],
  ])("a success with %s is malformed", async (_case, doc) => {
    recorder.answer(200, doc);
    await expect(K.listLogs("k", request)).rejects.toSatisfy((e) => failureOf(e).kind === "malformed");
  });
});
