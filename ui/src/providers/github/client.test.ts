import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { GithubClient as G, hasNextPage } from "./client";
import { recorder } from "../testing/recordingTransport";
import branches from "../testing/samples/github/branches.json";
import rateLimit from "../testing/samples/github/error-403-rate-limit.json";
import publicUser from "../testing/samples/github/user-public.json";

vi.mock("../rateLimitedFetch", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../rateLimitedFetch")>()),
  rateLimitedFetch: (await import("../testing/recordingTransport")).recorder.fetch,
}));

const BASE = __TORVANE_ORIGINS__.github;
const headersFor = (token: string) => ({
  Authorization: `Bearer ${token}`,
  Accept: "application/vnd.github+json",
  "X-GitHub-Api-Version": "2022-11-28",
  "User-Agent": "Torvane/1.0",
});

beforeEach(() => {
  recorder.reset();
  resetAppStore();
  useAppStore.getState().setToken("github", "ghp_one");
});

describe("GithubClient", () => {
  it.each([
    ["getUser", (s: AbortSignal) => G.getUser(s), "/user"],
    ["listRepos", (s: AbortSignal) => G.listRepos(s), "/user/repos?per_page=100&sort=pushed&type=owner"],
    ["listBranches", (s: AbortSignal) => G.listBranches("octocat/Hello-World", s), "/repos/octocat/Hello-World/branches?per_page=100"],
  ])("%s sends the four headers and the cancel signal", async (_name, call, path) => {
    const signal = new AbortController().signal;
    await call(signal).catch(() => undefined);
    expect(recorder.last).toEqual({ method: "GET", url: BASE + path, headers: headersFor("ghp_one"), body: undefined, signal });
  });

  it("reads the token at sending time", async () => {
    recorder.answer(200, []);
    await G.listBranches("a/b");
    useAppStore.getState().setToken("github", "ghp_two");
    await G.listBranches("a/b");
    expect(recorder.requests.map((r) => r.headers.Authorization)).toEqual(["Bearer ghp_one", "Bearer ghp_two"]);
  });

  it.each([401, 403, 404, 429])("a %i answer raises 'GitHub API error: ' and the status", async (status) => {
    recorder.answer(status, '{"message":"Bad credentials"}');
    await expect(G.getUser()).rejects.toHaveProperty("message", `GitHub API error: ${status}`);
  });

  it.each([
    ["no requests left", { "x-ratelimit-remaining": "0", "x-ratelimit-reset": "1767229320" }],
    ["a secondary limit's wait", { "x-ratelimit-remaining": "4000", "retry-after": "60" }],
  ])("a 403 with %s is a rate limit, not a refused permission", async (_case, headers) => {
    recorder.answer(403, rateLimit, headers);
    await expect(G.getUser()).rejects.toThrow(/^GitHub API error: 429 /);
  });

  it("keeps the fields the views read; a public profile has no private count and a null name", async () => {
    recorder.answer(200, publicUser);
    const user = await G.getUser();
    expect(user).toEqual({ login: publicUser.login, name: undefined, avatar_url: publicUser.avatar_url, public_repos: publicUser.public_repos, total_private_repos: undefined });
  });

  it.each([
    ["an object without the user's login", { status: "ok" }],
    ["a list", [publicUser]],
  ])("a success holding %s is malformed, never a user with no repos", async (_case, body) => {
    recorder.answer(200, body);
    await expect(G.getUser()).rejects.toMatchObject({ failure: { kind: "malformed" } });
  });

  it("says when more than the first 100 exist", async () => {
    recorder.answer(200, branches, { link: '<https://api.github.com/repositories/1/branches?per_page=100&page=2>; rel="next", <…&page=3>; rel="last"' });
    const listing = await G.listBranches("a/b");
    expect(listing).toEqual({ items: [{ name: "master", protected: true }, { name: branches[1].name, protected: false }], more: true });
    recorder.answer(200, branches);
    expect((await G.listBranches("a/b")).more).toBe(false);
  });

  it.each([
    ['<https://x?page=2>; rel="next"', true],
    ['<https://x?page=1>; rel="prev", <https://x?page=1>; rel="first"', false],
    [null, false],
  ])("link %j announces a next page: %s", (link, next) => expect(hasNextPage(link)).toBe(next));
});
