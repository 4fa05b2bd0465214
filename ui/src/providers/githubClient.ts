import { useAppStore } from "../core/appStore";
import { GITHUB_API } from "./origins";
import { rateLimitedFetch } from "./rateLimitedFetch";

export interface GithubUser {
  login: string;
  name?: string | null;
  avatar_url: string;
  public_repos: number;
  total_private_repos?: number;
}

export interface GithubRepo {
  id: number;
  name: string;
  full_name: string;
  language?: string | null;
  private: boolean;
  default_branch: string;
  html_url: string;
}

export interface GithubBranch {
  name: string;
  protected: boolean;
}

/** Reads the token at sending time, so a changed token applies even to entries made under the old one. */
export async function githubRequest(path: string, signal?: AbortSignal): Promise<unknown> {
  const token = useAppStore.getState().tokens.github;
  const response = await rateLimitedFetch(GITHUB_API + path, {
    headers: {
      Authorization: `Bearer ${token}`,
      Accept: "application/vnd.github+json",
      "X-GitHub-Api-Version": "2022-11-28",
      "User-Agent": "Torvane/1.0",
    },
    signal,
  });
  if (!response.ok) throw new Error(`GitHub API error: ${response.status}`);
  return response.json();
}

export const GithubClient = {
  getUser: (signal?: AbortSignal) => githubRequest("/user", signal) as Promise<GithubUser>,
  listRepos: (signal?: AbortSignal) =>
    githubRequest("/user/repos?per_page=100&sort=pushed&type=owner", signal) as Promise<GithubRepo[]>,
  listBranches: (repoFullName: string, signal?: AbortSignal) =>
    githubRequest(`/repos/${repoFullName}/branches?per_page=100`, signal) as Promise<GithubBranch[]>,
};
