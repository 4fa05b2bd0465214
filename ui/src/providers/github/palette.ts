import { useMemo } from "react";
import type { PaletteResource } from "../palette";
import type { GithubRepo } from "./client";
import { useGithubRepos } from "./queries";

export const githubResources = (repos: readonly GithubRepo[] = []): PaletteResource[] =>
  repos.map((repo) => ({ resourceType: "github_repo", resourceId: String(repo.id), resourceName: repo.full_name, serviceUrl: repo.html_url }));

export function useGithubResources(): readonly PaletteResource[] {
  const repos = useGithubRepos().data;
  return useMemo(() => githubResources(repos), [repos]);
}
