import { QueryClient } from "@tanstack/react-query";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { ProviderId } from "../core/providers";
import { createQueryClient } from "./queryClient";
import { descriptorOf } from "./table";
import { fakeResponse } from "./testing/fakeResponse";
import { recorder, type RecordedRequest } from "./testing/recordingTransport";
import koyebApps from "./testing/samples/koyeb/apps-list.json";
import koyebDomains from "./testing/samples/koyeb/domains-list.json";
import renderDomains from "./testing/samples/render/custom-domains-list.json";
import renderServices from "./testing/samples/render/services-list.json";
import vercelDomains from "./testing/samples/vercel/project-domains.json";
import vercelProjects from "./testing/samples/vercel/projects-list.json";
import type { HttpResponse } from "./rateLimitedFetch";

vi.mock("./rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("./testing/recordingTransport")).recorder.fetch }));

const pathOf = (request: RecordedRequest) => new URL(request.url).pathname;

// Each provider's lists as its samples tell them, with the cases the samples lack added: the
// provider's own default name among a project's domains, an active custom domain on Koyeb.
const ROUTES: Record<string, (request: RecordedRequest) => HttpResponse> = {
  vercel: (request) => {
    const path = pathOf(request);
    if (path.endsWith("/projects")) return fakeResponse(200, vercelProjects);
    const own = { ...vercelDomains.domains[0], name: "docs-acme.vercel.app" };
    return path.includes("prj_12HKQaOmR5t5Uy6vdcQsNIiZgHGB")
      ? fakeResponse(200, { ...vercelDomains, domains: [...vercelDomains.domains, own] })
      : fakeResponse(200, { domains: [], pagination: { count: 0, next: null, prev: null } });
  },
  render: (request) => {
    const path = pathOf(request);
    if (path.endsWith("/services")) return fakeResponse(200, renderServices);
    return path.includes("srv-cpbo21solt5qq8i64prg") ? fakeResponse(200, renderDomains) : fakeResponse(200, []);
  },
  koyeb: (request) => {
    if (pathOf(request).endsWith("/apps")) return fakeResponse(200, koyebApps);
    const [own, pending] = koyebDomains.domains;
    const active = { ...pending, id: "d-2", name: "shop.example.com", status: "ACTIVE", app_id: "e38caea5-5acb-4fec-aa65-81749546b470" };
    const errored = { ...pending, id: "d-3", name: "old.example.com", status: "ERROR", app_id: "gone-app" };
    return fakeResponse(200, { ...koyebDomains, domains: [own, pending, active, errored], count: 4 });
  },
};

beforeEach(() => recorder.reset());

describe("the providers' custom domains", () => {
  it.each<[ProviderId, { name: string; owner: string }[], string[]]>([
    // The unverified www name and the project's own vercel.app name are left out.
    ["vercel", [{ name: "docs.example.com", owner: "docs" }], ["/v9/projects/prj_12HKQaOmR5t5Uy6vdcQsNIiZgHGB/domains", "/v9/projects/prj_8QvN3pYkLx7RtWm2ZsD4cHfB9aJe/domains"]],
    // Only web services and static sites serve domains: the worker is not asked; the unverified www is left out.
    ["render", [{ name: "example.com", owner: "web-service-tf" }], ["/v1/services/srv-cp8k2m1a73kc73d0abcd/custom-domains", "/v1/services/srv-cpbo21solt5qq8i64prg/custom-domains"]],
    // The auto-assigned koyeb.app name and the pending one are left out; an app no longer listed is named by its id.
    ["koyeb", [{ name: "shop.example.com", owner: "www" }, { name: "old.example.com", owner: "gone-app" }], ["/v1/domains"]],
  ])("%s lists the user's own domains, each with what serves it", async (provider, expected, domainPaths) => {
    recorder.route(ROUTES[provider]);
    const client = new QueryClient();
    const read = descriptorOf(provider).domains!;
    const domains = await read({ token: "t", tag: "t" }, client);
    expect(domains).toEqual(expected.map((domain) => ({ ...domain, provider })));
    const asked = recorder.requests.map(pathOf).filter((path) => path.includes("domains"));
    expect(asked.sort()).toEqual(domainPaths);
  });

  it("reads the lists a console already holds from the cache instead of asking again", async () => {
    recorder.route(ROUTES.render);
    const client = createQueryClient();
    const read = descriptorOf("render").domains!;
    await read({ token: "t", tag: "t" }, client);
    const asked = recorder.requests.length;
    await read({ token: "t", tag: "t" }, client);
    expect(recorder.requests).toHaveLength(asked);
  });

  it("fails as a whole when a list fails, so the watcher keeps what it knew of the provider", async () => {
    recorder.route((request) => (pathOf(request).includes("custom-domains") ? fakeResponse(500, { message: "boom" }) : ROUTES.render(request)));
    await expect(descriptorOf("render").domains!({ token: "t", tag: "t" }, new QueryClient({ defaultOptions: { queries: { retry: false } } }))).rejects.toBeTruthy();
  });

  it("is a part only of the providers that serve the user's domains", () => {
    expect((["resend", "github"] as const).map((id) => descriptorOf(id).domains)).toEqual([undefined, undefined]);
  });
});
