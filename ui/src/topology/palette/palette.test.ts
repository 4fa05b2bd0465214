import { describe, expect, it } from "vitest";
import type { ProviderId } from "../../core/providers";
import { nodeFromDescriptor, parseDescriptor } from "./descriptor";
import { githubResources } from "../../providers/github/palette";
import { namedResources } from "../../providers/palette";
import { renderResources } from "../../providers/render/palette";
import { vercelResources } from "../../providers/vercel/palette";
import { freeFormDescriptor, type FreeFormKind } from "./freeForm";
import { filterAndGroup, paletteEntries, type ProviderResources } from "./paletteEntries";

describe("dropped text", () => {
  const valid = { provider: "vercel", resourceType: "vercel_project", resourceId: "prj_1", resourceName: "web" };
  it.each<[string, string, boolean]>([
    ["a descriptor", JSON.stringify(valid), true],
    ["a plain word from another application", "hello", false],
    ["JSON that is not an object", "[1,2]", false],
    ["null", "null", false],
    ["a missing name", JSON.stringify({ ...valid, resourceName: undefined }), false],
    ["a numeric id", JSON.stringify({ ...valid, resourceId: 7 }), false],
    ["an unknown provider", JSON.stringify({ ...valid, provider: "acme" }), false],
    ["an unknown resource type", JSON.stringify({ ...valid, resourceType: "vm" }), false],
  ])("%s", (_name, text, accepted) => {
    expect(parseDescriptor(text) !== null).toBe(accepted);
  });

  it("makes an unknown node labelled by name, tagged by provider, expecting a working status from its endpoint", () => {
    const withUrl = parseDescriptor(JSON.stringify({ ...valid, healthEndpoint: "https://web.example", serviceUrl: 5 }))!;
    expect(nodeFromDescriptor(withUrl, { x: 10, y: 20 })).toEqual({
      provider: "vercel",
      resourceType: "vercel_project",
      resourceId: "prj_1",
      resourceName: "web",
      position: { x: 10, y: 20 },
      health: "unknown",
      lastChecked: null,
      latencyMs: null,
      latencyHistory: [],
      label: "web",
      tags: ["vercel"],
      healthEndpoint: "https://web.example",
      serviceUrl: null,
      statusExpectation: { min: 200, max: 399 },
    });
  });

  it.each([
    ["no endpoint", {}],
    ["an empty endpoint", { healthEndpoint: "" }],
  ])("makes a node with %s unprobed and without a status range", (_name, fields) => {
    const node = nodeFromDescriptor({ ...parseDescriptor(JSON.stringify(valid))!, ...fields }, { x: 0, y: 0 });
    expect([node.health, node.healthEndpoint, "statusExpectation" in node]).toEqual(["unknown", null, false]);
  });
});

describe("palette entries", () => {
  // In the table's order, as the palette's hook hands them over.
  const sources: ProviderResources[] = [
    { provider: "vercel", resources: vercelResources([{ id: "prj_1", name: "my-api" }, { id: "prj_2", name: "web" }] as never) },
    {
      provider: "render",
      resources: renderResources([
        { id: "srv-1", name: "worker", serviceDetails: {} } as never,
        { id: "srv-2", name: "Api-Gateway", serviceDetails: { url: "https://gw.onrender.com" } } as never,
      ]),
    },
    { provider: "resend", resources: namedResources([{ id: "aud", name: "news" }], "resend_audience") },
    {
      provider: "koyeb",
      resources: [...namedResources([{ id: "app1", name: "shop" }], "koyeb_app"), ...namedResources([{ id: "svc1", name: "shop-api" }], "koyeb_service")],
    },
    { provider: "github", resources: [...githubResources([{ id: 42, full_name: "me/repo", html_url: "https://github.com/me/repo" } as never]), { resourceType: "vm", resourceId: "x", resourceName: "x" }] },
  ];
  it("builds entries in the model's order of types with their URLs, skipping providers without a token and types it does not know", () => {
    const entries = paletteEntries(sources, (provider: ProviderId) => provider !== "koyeb");
    expect(entries.map((e) => [e.resourceType, e.resourceId, e.healthEndpoint ?? null, e.serviceUrl ?? null])).toEqual([
      ["vercel_project", "prj_1", "https://my-api.vercel.app", "https://my-api.vercel.app"],
      ["vercel_project", "prj_2", "https://web.vercel.app", "https://web.vercel.app"],
      ["render_service", "srv-1", null, null],
      ["render_service", "srv-2", "https://gw.onrender.com", "https://gw.onrender.com"],
      ["resend_audience", "aud", null, null],
      ["github_repo", "42", null, "https://github.com/me/repo"],
    ]);
    expect(paletteEntries(sources, () => true).map((e) => e.resourceType)).toEqual([
      ...["vercel_project", "vercel_project", "render_service", "render_service", "koyeb_app", "koyeb_service"],
      ...["resend_audience", "github_repo"],
    ]);
  });

  it("filters by name in lower case and groups in order of first entry", () => {
    const groups = filterAndGroup(paletteEntries(sources, () => true), "API");
    expect(groups.map((g) => [g.provider, g.entries.map((e) => e.resourceName)])).toEqual([
      ["vercel", ["my-api"]],
      ["render", ["Api-Gateway"]],
      ["koyeb", ["shop-api"]],
    ]);
  });
});

describe("free-form add", () => {
  it.each<[string, FreeFormKind, string, string, unknown]>([
    ["a URL as typed", "url", " https://h/health ", "", { resourceType: "external_api", healthEndpoint: "https://h/health" }],
    ["a host and port", "tcp", "db.internal:5432", "", { resourceType: "tcp_check", check: { kind: "tcp", host: "db.internal", port: 5432 } }],
    ["an IPv6 host in brackets", "tcp", "[::1]:6379", "", { check: { kind: "tcp", host: "::1", port: 6379 } }],
    ["a port out of range", "tcp", "db:70000", "", null],
    ["no port", "tcp", "db.internal", "", null],
    ["a URL typed as TCP", "tcp", "https://h:443/x", "", null],
    ["a name", "dns", "api.example.test", "", { resourceType: "dns_check", check: { kind: "dns", name: "api.example.test" } }],
    ["a name and its address", "dns", "api.example.test", " 10.0.0.7 ", { check: { kind: "dns", name: "api.example.test", expect: "10.0.0.7" } }],
    ["an expected value that is no address", "dns", "api.example.test", "nope", null],
    ["a URL typed as DNS", "dns", "https://api.example.test", "", null],
    ["nothing typed", "url", "  ", "", null],
  ])("%s", (_name, kind, text, expected, made) => {
    const descriptor = freeFormDescriptor(kind, text, expected);
    if (made === null) return expect(descriptor).toBeNull();
    expect(descriptor).toMatchObject({ provider: "external", ...(made as object) });
  });

  it("makes a TCP node that is checked by its target, never probed over HTTP", () => {
    const node = nodeFromDescriptor(freeFormDescriptor("tcp", "127.0.0.1:9")!, { x: 0, y: 0 });
    expect(node).toMatchObject({ healthEndpoint: null, check: { kind: "tcp", host: "127.0.0.1", port: 9 }, label: "127.0.0.1:9" });
    expect(node.statusExpectation).toBeUndefined();
  });
});
