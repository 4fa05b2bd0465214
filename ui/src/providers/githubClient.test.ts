import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../core/appStore";
import { GithubClient as G } from "./githubClient";
import { recorder } from "./testing/recordingTransport";
import branches from "./testing/samples/github/branches.json";

vi.mock("./rateLimitedFetch", async () => ({ rateLimitedFetch: (await import("./testing/recordingTransport")).recorder.fetch }));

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
    await call(signal);
    expect(recorder.last).toEqual({ method: "GET", url: BASE + path, headers: headersFor("ghp_one"), body: undefined, signal });
  });

  it("reads the token at sending time", async () => {
    await G.listBranches("a/b");
    useAppStore.getState().setToken("github", "ghp_two");
    await G.listBranches("a/b");
    expect(recorder.requests.map((r) => r.headers.Authorization)).toEqual(["Bearer ghp_one", "Bearer ghp_two"]);
  });

  it.each([401, 404, 429])("a %i answer raises 'GitHub API error: ' and the status", async (status) => {
    recorder.answer(status, '{"message":"Bad credentials"}');
    await expect(G.getUser()).rejects.toThrow(new Error(`GitHub API error: ${status}`));
  });

  it("returns the decoded document unchanged", async () => {
    recorder.answer(200, branches);
    expect(await G.listBranches("a/b")).toEqual(branches);
  });
});
