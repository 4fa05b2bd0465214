import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { answersOf } from "./clientSupport";
import { withEtags } from "./etag";
import { fakeResponse } from "./testing/fakeResponse";
import { createRecorder } from "./testing/recordingTransport";
import repos from "./testing/samples/github/user-repos.json";

const API = "https://api.example.test";
const REPOS = `${API}/user/repos?per_page=100`;
const as = (token: string) => ({ headers: { Authorization: `Bearer ${token}` } });

/** A provider documenting ETags: 200 with its tag, or 304 with no body when asked with that tag. */
function conditionalProvider(etag = '"r1"') {
  const recorder = createRecorder();
  recorder.route((request) =>
    request.headers["If-None-Match"] === etag
      ? fakeResponse(304, "", { etag, "x-ratelimit-remaining": "4999" })
      : fakeResponse(200, repos, { etag, link: '<https://next>; rel="next"', "x-ratelimit-remaining": "4998" }),
  );
  return recorder;
}

describe("conditional reads", () => {
  it("sends the kept ETag back and answers a 304 with the kept answer, fresh limit headers first", async () => {
    const provider = conditionalProvider();
    const send = withEtags(provider.fetch, [API]);
    const first = await send(REPOS, as("a"));
    const second = await send(REPOS, as("a"));
    expect(provider.requests.map((r) => r.headers["If-None-Match"])).toEqual([undefined, '"r1"']);
    expect([second.status, second.ok, JSON.parse(await second.text())]).toEqual([200, true, repos]);
    expect([second.headers.get("link"), second.headers.get("x-ratelimit-remaining")]).toEqual([first.headers.get("link"), "4999"]);
  });

  it.each([
    { name: "another token", second: () => [REPOS, as("b")] as const },
    { name: "another URL", second: () => [`${API}/user`, as("a")] as const },
    { name: "a write", second: () => [REPOS, { ...as("a"), method: "POST" }] as const },
    { name: "another provider", second: () => ["https://other.example.test/user/repos?per_page=100", as("a")] as const },
  ])("asks unconditionally for $name", async ({ second }) => {
    const provider = conditionalProvider();
    const send = withEtags(provider.fetch, [API]);
    await send(REPOS, as("a"));
    const [url, options] = second();
    await send(url, options);
    expect(provider.last.headers["If-None-Match"]).toBeUndefined();
  });

  it("keeps nothing of an answer without an ETag or of a failure, and lets a stray 304 through", async () => {
    const provider = createRecorder();
    const send = withEtags(provider.fetch, [API]);
    provider.answer(200, repos);
    await send(REPOS, as("a"));
    provider.answer(500, "", { etag: '"e"' });
    await send(REPOS, as("a"));
    await send(REPOS, as("a"));
    expect(provider.requests.map((r) => r.headers["If-None-Match"])).toEqual([undefined, undefined, undefined]);
    provider.answer(304);
    expect((await send(REPOS, as("a"))).status).toBe(304);
  });

  it("forgets the least recently used answer first", async () => {
    const provider = conditionalProvider();
    const send = withEtags(provider.fetch, [API], 2);
    for (const page of ["1", "2", "1", "3", "1", "2"]) await send(`${REPOS}&page=${page}`, as("a"));
    // Page 2 was the oldest when page 3 came in: it is asked afresh.
    expect(provider.requests.map((r) => r.headers["If-None-Match"] ?? "-")).toEqual(["-", "-", '"r1"', "-", '"r1"', "-"]);
  });

  it("keeps a query's data through a 304: the same list, a success, no empty list", async () => {
    const provider = conditionalProvider();
    const send = withEtags(provider.fetch, [API]);
    const answers = answersOf("github");
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const options = { queryKey: ["github", "repos", "tag"], queryFn: async () => answers.list(await answers.document(await send(REPOS, as("a")))) };
    const first = await client.fetchQuery(options);
    await client.refetchQueries({ queryKey: options.queryKey });
    const state = client.getQueryState(options.queryKey);
    expect(provider.last.headers["If-None-Match"]).toBe('"r1"');
    expect([state?.status, client.getQueryData(options.queryKey)]).toEqual(["success", repos]);
    expect(client.getQueryData(options.queryKey)).toBe(first);
  });
});
