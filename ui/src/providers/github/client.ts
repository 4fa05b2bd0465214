import { useAppStore } from "../../core/appStore";
import { answersOf, bearer, type ClientRequest, optionalNumber, optionalText, record, refusalText, text, type Wording } from "../clientSupport";
import { isRateLimited } from "../httpAnswer";
import type { Listing } from "../listing";
import { GITHUB_API } from "../origins";
import { rateLimitedFetch } from "../rateLimitedFetch";

export interface GithubUser {
  login: string;
  name?: string;
  avatar_url: string;
  public_repos: number;
  total_private_repos?: number;
}

export interface GithubRepo {
  id: number;
  name: string;
  full_name: string;
  language?: string;
  private: boolean;
  default_branch: string;
  html_url: string;
}

export interface GithubBranch {
  name: string;
  protected: boolean;
}

const answers = answersOf("github");

function toUser(raw: unknown): GithubUser {
  const u = record(raw);
  return {
    login: text(u.login),
    name: optionalText(u.name),
    avatar_url: text(u.avatar_url),
    public_repos: optionalNumber(u.public_repos) ?? 0,
    total_private_repos: optionalNumber(u.total_private_repos),
  };
}

function toRepo(raw: unknown): GithubRepo {
  const r = record(raw);
  return {
    id: optionalNumber(r.id) ?? 0,
    name: text(r.name),
    full_name: text(r.full_name),
    language: optionalText(r.language),
    private: r.private === true,
    default_branch: text(r.default_branch),
    html_url: text(r.html_url),
  };
}

const toBranch = (raw: unknown): GithubBranch => ({ name: text(record(raw).name), protected: record(raw).protected === true });

/** Whether a `link` header announces a following page. */
export const hasNextPage = (link: string | null): boolean => link !== null && /rel="?next"?/.test(link);

/** A limit the provider answers with 403 reads as the limit it is, not as a refused permission. */
const wording: Wording = (response) =>
  response.status === 403 && isRateLimited(response)
    ? "GitHub API error: 429 (rate limit reached, answered as 403)"
    : `GitHub API error: ${response.status}`;

/** A refused write tells what the provider said, such as why a run cannot be cancelled. */
const writeWording: Wording = (response, body) => `${wording(response, body)}: ${refusalText(body)}`;

/** A request to `path` with the token and the headers the provider asks every request to carry. */
function requestOf(token: string, path: string, method = "GET"): ClientRequest {
  const headers = { ...bearer(token), Accept: "application/vnd.github+json", "X-GitHub-Api-Version": "2022-11-28", "User-Agent": "Torvane/1.0" };
  return { url: GITHUB_API + path, options: { method, headers } };
}

/**
 * Sends to `path` and hands back the successful answer; any other is raised as its typed error.
 * Reads the token at sending time, so a changed token applies even to entries made under the old one.
 */
export async function githubAnswer(path: string, { method = "GET", signal }: { method?: string; signal?: AbortSignal } = {}) {
  const { url, options } = requestOf(useAppStore.getState().tokens.github, path, method);
  return answers.ok(await rateLimitedFetch(url, { ...options, signal }), method === "GET" ? wording : writeWording);
}

async function githubRequest(path: string, signal?: AbortSignal) {
  const response = await githubAnswer(path, { signal });
  return { doc: await answers.document(response), more: hasNextPage(response.headers.get("link")) };
}

/** At most 100 items, the first page; `more` tells whether the provider has further pages. */
async function firstPage<T>(path: string, decode: (raw: unknown) => T, signal?: AbortSignal): Promise<Listing<T>> {
  const { doc, more } = await githubRequest(path, signal);
  return { items: answers.list(doc).map(decode), more };
}

export const GithubClient = {
  /** The read that tells whether a token works: the token's own user. */
  testRequest: (token: string): ClientRequest => requestOf(token, "/user"),
  getUser: async (signal?: AbortSignal) => toUser(answers.identified((await githubRequest("/user", signal)).doc, "login")),
  listRepos: (signal?: AbortSignal) => firstPage("/user/repos?per_page=100&sort=pushed&type=owner", toRepo, signal),
  listBranches: (repoFullName: string, signal?: AbortSignal) => firstPage(`/repos/${repoFullName}/branches?per_page=100`, toBranch, signal),
};
